# Writes the page's service worker (PAGE_DIR/sw.js) from TEMPLATE with a version made of the
# page's files, so that every build whose files differ gets a cache of its own.
# Usage: cmake -DPAGE_DIR=... -DTEMPLATE=... -P stamp_service_worker.cmake
set(digests "")
foreach(f index.html page.js captions.js timeline.js moment_link.js embed_api.js audio_worklet.js drelvanomira.js drelvanomira.wasm
          manifest.webmanifest icon-256.png icon.svg)
  file(SHA256 ${PAGE_DIR}/${f} digest)
  string(APPEND digests ${digest})
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
configure_file(${TEMPLATE} ${PAGE_DIR}/sw.js @ONLY)
