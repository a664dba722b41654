// The links to the show being watched. "Link" copies an address that plays it again from its
// start: its seed (when one was given), its clock, the keys typed so far and those the address
// gave, and attract and loop when they are on. "Link here" adds at=SECONDS, the show time of the
// frame on the canvas,
// written so that it reads back to the very nanosecond: the page opened there replays the show to
// that moment at full speed and shows its frame, paused. The link goes to the clipboard, and the
// status line says so; where the page may not write there, the status line shows the link to copy.
'use strict';

(() => {
  const page = drelPage;
  const kWords = {
    en: {link: 'Link', linkHere: 'Link here', linkTitle: 'Copy a link to this show',
      linkHereTitle: 'Copy a link to this moment of the show', copied: 'Link copied: ',
      copy: 'Copy this link: ', none: 'No show is playing.'},
    lt: {link: 'Nuoroda', linkHere: 'Nuoroda čia', linkTitle: 'Kopijuoti nuorodą į šį pasirodymą',
      linkHereTitle: 'Kopijuoti nuorodą į šią pasirodymo akimirką', copied: 'Nuoroda nukopijuota: ',
      copy: 'Nukopijuokite šią nuorodą: ', none: 'Pasirodymas negroja.'},
  };
  const words = kWords[page.language];

  // The address of the show, or of its moment now when `here`; empty between shows.
  function address(here) {
    const Module = window.Module;
    if (!page.isRunning() || !Module?._drel_address) return '';
    const lines = Module.UTF8ToString(Module._drel_address()).split('\n').filter(Boolean);
    if (lines.length === 0) return '';
    if (here) lines.push(`at=${String(Math.max(page.shownSeconds(), 0))}`);
    // Flags as bare names; values as URLSearchParams writes them (a space as "+").
    const query = lines.map((line) => {
      const [name, ...value] = line.split('=');
      return value.length ? new URLSearchParams({[name]: value.join('=')}).toString() : name;
    }).join('&');
    return `${location.origin}${location.pathname}?${query}`;
  }

  async function copy(here) {
    const link = address(here);
    if (!link) {
      page.say(words.none);
      return;
    }
    try {
      await navigator.clipboard.writeText(link);
      page.say(words.copied + link);
    } catch {
      page.say(words.copy + link);
    }
  }

  for (const [id, word, title, here] of [['link', 'link', 'linkTitle', false],
    ['link-here', 'linkHere', 'linkHereTitle', true]]) {
    const button = document.getElementById(id);
    button.textContent = words[word];
    button.title = words[title];
    button.addEventListener('click', () => copy(here));
  }
  page.address = address;
})();
