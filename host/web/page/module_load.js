// Loads the show's module (drelvanomira.js and its wasm). Its settings are the URL's parameters as
// the desktop's option words (`?seed=7&mute` is `--seed=7 --mute`), which it reads and checks.
// The page fetches and compiles the wasm itself, so that every way that can fail (a refused
// request, a status other than 200, a file cut short) ends in `fail`, never in a rejection nobody
// hears.
'use strict';

// Starts loading the module; `fail(what)` is told what could not be loaded, or why the module
// stopped.
function drelLoadModule(fail) {
  // An empty value is a flag.
  const args = [];
  for (const [name, value] of new URLSearchParams(location.search))
    args.push(value === '' ? `--${name}` : `--${name}=${value}`);
  window.Module = {
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail(String(what)),
    // Compiled as it streams in where the server says what it is.
    instantiateWasm(imports, receive) {
      const kWasm = 'drelvanomira.wasm';
      fetch(kWasm, {credentials: 'same-origin'}).then(async (response) => {
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        const streams = response.headers.get('Content-Type') === 'application/wasm';
        return streams ? WebAssembly.instantiateStreaming(response, imports) :
            WebAssembly.instantiate(await response.arrayBuffer(), imports);
      }).then(({instance, module}) => receive(instance, module),
          (error) => fail(`${kWasm} (${error.message})`));
      return {};
    },
  };
  const script = document.createElement('script');
  script.src = 'drelvanomira.js';
  script.onerror = () => fail('drelvanomira.js');
  document.body.append(script);
}
