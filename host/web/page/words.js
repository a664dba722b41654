// The page's words: its text in the browser's language (Lithuanian or English), put on the start
// screen, the controls, the touch keys and the picture before anything else runs. The page's
// other scripts say things with `drelWords.words` and keep their own words by `drelWords.language`.
'use strict';

const drelWords = (() => {
  const kWords = {
    en: {
      loading: 'Loading...', start: 'Click to start.', again: 'Again? Click.',
      flash: 'The opening flashes: colour 15 pulses about 1.3 times a second over a few per cent ' +
          'of the screen, under the three-flashes-a-second threshold of WCAG 2.3.1.',
      play: 'Play', pause: 'Pause', restart: 'Restart', mute: 'Mute', volume: 'Volume',
      fullscreen: 'Full screen', controls: 'Controls', touchKeys: 'Keys', anyKey: 'any key',
      paused: 'Paused.', hidden: 'Paused while the tab is hidden.',
      motion: 'Paused: your system asks for reduced motion, and the opening flashes. ' +
          'Press play to watch.',
      soundOff: 'Sound off: click or press a key to hear it.',
      file: 'This page must be served, not opened as a file. Serve its folder, e.g. ',
      fileAfter: ', and open http://127.0.0.1:8000/',
      refused: 'A setting in the address is wrong: ',
      failed: 'The show could not load: ',
      retry: 'Try again',
      needsOrigin: 'The show could not load: it needs its own origin to fetch its files. ' +
          'Embed it in an iframe whose sandbox allows scripts and the same origin ' +
          '(sandbox="allow-scripts allow-same-origin"), or open it directly.',
      picture: 'Drelvanomira, the show: its keys work while it has the focus',
      toPicture: 'click the picture or press Enter on it',
      toPictureName: 'The show\'s keys: click the picture or press Enter on it',
      left: 'Left arrow', right: 'Right arrow', help: 'Question mark',
      update: 'a new version is ready: ', reload: 'reload',
      unknown: 'Not settings of this page, passed over: ',
      repeated: 'Given more than once (the first counts): ',
      characters: 'characters',
    },
    lt: {
      loading: 'Kraunama...', start: 'Spustelėkite, kad prasidėtų.',
      again: 'Dar kartą? Spustelėkite.',
      flash: 'Pradžioje mirksi: 15-oji spalva sužiba apie 1,3 karto per sekundę keliuose ' +
          'ekrano procentuose, rečiau nei WCAG 2.3.1 riba (trys blyksniai per sekundę).',
      play: 'Groti', pause: 'Pristabdyti', restart: 'Iš naujo', mute: 'Be garso',
      volume: 'Garsumas', fullscreen: 'Visas ekranas', controls: 'Valdymas',
      touchKeys: 'Klavišai', anyKey: 'bet kuris',
      paused: 'Pristabdyta.', hidden: 'Pristabdyta, kol kortelė paslėpta.',
      motion: 'Pristabdyta: jūsų sistema prašo mažiau judesio, o pradžioje mirksi. ' +
          'Spauskite „Groti“, kad žiūrėtumėte.',
      soundOff: 'Garsas išjungtas: spustelėkite arba paspauskite klavišą.',
      file: 'Šį puslapį reikia atverti per serverį, ne kaip failą. Paleiskite jo aplanką, pvz. ',
      fileAfter: ', ir atverkite http://127.0.0.1:8000/',
      refused: 'Netinkamas nustatymas adrese: ',
      failed: 'Nepavyko įkelti: ',
      retry: 'Bandyti dar kartą',
      needsOrigin: 'Nepavyko įkelti: pasirodymui reikia savo kilmės (origin), kad gautų savo ' +
          'failus. Įterpkite jį į iframe, kurio sandbox leidžia scenarijus ir tą pačią kilmę ' +
          '(sandbox="allow-scripts allow-same-origin"), arba atverkite tiesiogiai.',
      picture: 'Drelvanomira, pasirodymas: jo klavišai veikia, kai jis turi fokusą',
      toPicture: 'spustelėkite paveikslą arba paspauskite Enter ant jo',
      toPictureName: 'Pasirodymo klavišai: spustelėkite paveikslą arba paspauskite Enter ant jo',
      left: 'Rodyklė kairėn', right: 'Rodyklė dešinėn', help: 'Klaustukas',
      update: 'paruošta nauja versija: ', reload: 'įkelti iš naujo',
      unknown: 'Ne šio puslapio nustatymai, praleisti: ',
      repeated: 'Nurodyti kelis kartus (galioja pirmasis): ',
      characters: 'ženklų',
    },
  };  const language = /^lt\b/i.test(navigator.language || '') ? 'lt' : 'en';
  const words = kWords[language];
  document.documentElement.lang = language;

  // The words of the controls, the touch keys, the picture and the start screen.
  const $ = (id) => document.getElementById(id);
  const touchKeys = $('touch-keys'), toPicture = $('to-picture');
  $('controls').setAttribute('aria-label', words.controls);
  touchKeys.setAttribute('aria-label', words.touchKeys);
  for (const [id, word] of [['restart', 'restart'], ['mute', 'mute'], ['volume', 'volume'],
    ['fullscreen', 'fullscreen']]) {
    $(id).setAttribute('aria-label', words[word]);
    $(id).title = words[word];
  }
  $('screen').setAttribute('aria-label', words.picture);
  toPicture.textContent = words.toPicture;
  toPicture.setAttribute('aria-label', words.toPictureName);
  touchKeys.querySelector('[data-word=anyKey]').textContent = words.anyKey;
  for (const [key, word] of [['ArrowLeft', 'left'], ['ArrowRight', 'right'], ['?', 'help']])
    touchKeys.querySelector(`[data-key="${key}"]`).setAttribute('aria-label', words[word]);
  $('start-text').textContent = words.loading;
  $('start-button').textContent = words.start;
  $('flash-note').textContent = words.flash;

  return Object.freeze({language, words});
})();
