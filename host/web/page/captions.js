// The captions: placeholder until the show's cues reach the page.
'use strict';
