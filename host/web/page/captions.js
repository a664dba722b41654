// The captions: the show's words under the picture, never over it, in the page's language
// (Lithuanian: the show's own words; English: their gloss), with the siren's sound cue, each line
// for as long as it is on the screen. The module hands each cue over as it begins and as it ends
// (drelPage.cue, heard here through drelPage.onCue), its text laid out in lines ("\n" between
// them), which the captions keep. The CC button shows and hides them; they are on at first where
// the browser's language is not Lithuanian, and the choice is remembered. Each line also goes,
// once, as it begins, to a polite live region (read by screen readers whether the captions are
// shown or not); the region keeps the last few lines, each once (one seen again moves to the
// end). A move to another moment ends the lines on screen and begins those shown there.
'use strict';

(() => {
  const page = drelPage;
  const kWords = {
    en: {captions: 'Captions: the show\'s words in English, and its sound'},
    lt: {captions: 'Subtitrai: pasirodymo žodžiai ir garsas'},
  };
  const kKept = 20;  // lines the live region keeps
  const kStored = 'drelvanomira-captions';
  const words = kWords[page.language];
  const area = document.getElementById('captions');
  const spoken = document.getElementById('spoken');
  const button = document.getElementById('cc');
  button.title = words.captions;
  spoken.lang = page.language;
  area.lang = page.language;

  const on = [];  // the cues on screen, in the order they began: {lt, en, sound}
  const textOf = (cue) => (page.language === 'lt' ? cue.lt : cue.en);

  let shown;
  try {
    shown = localStorage.getItem(kStored);
  } catch {
    shown = null;  // storage refused: the default
  }
  shown = shown === null ? page.language !== 'lt' : shown === 'on';

  function draw() {
    area.hidden = !shown;
    button.setAttribute('aria-pressed', String(shown));
    area.replaceChildren(...on.map((cue) => {
      const line = Object.assign(document.createElement('p'),
          {textContent: textOf(cue), className: cue.sound ? 'sound' : ''});
      line.style.whiteSpace = 'pre-line';  // the cue's own line breaks
      return line;
    }));
  }
  button.addEventListener('click', () => {
    shown = !shown;
    try {
      localStorage.setItem(kStored, shown ? 'on' : 'off');
    } catch {
      // Not remembered: the choice holds for this visit.
    }
    draw();
  });

  // A cue begins or ends: {begins, sound, lt, en, at}.
  page.onCue((cue) => {
    const i = on.findIndex((c) => c.lt === cue.lt && c.sound === cue.sound);
    if (cue.begins) {
      if (i >= 0) return;
      on.push({lt: cue.lt, en: cue.en, sound: cue.sound});
      // A line seen again (the show gone back to it) moves to the end: the region holds it once.
      for (const old of [...spoken.children]) if (old.textContent === textOf(cue)) old.remove();
      spoken.append(Object.assign(document.createElement('p'), {textContent: textOf(cue)}));
      while (spoken.childElementCount > kKept) spoken.firstElementChild.remove();
    } else {
      if (i < 0) return;
      on.splice(i, 1);
    }
    draw();
    page.emit('cue', {lines: on.map((c) => ({text: textOf(c), sound: c.sound}))});
  });
  draw();
})();
