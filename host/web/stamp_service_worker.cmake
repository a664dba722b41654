# Writes the page's service worker (PAGE_DIR/sw.js) from TEMPLATE with the page's files
# (PAGE_FILES, comma-separated) and a version made of their contents, so that every build whose
# files differ gets a cache of its own.
# Usage: cmake -DPAGE_DIR=... -DTEMPLATE=... -DPAGE_FILES=a,b,... -P stamp_service_worker.cmake
string(REPLACE "," ";" files "${PAGE_FILES}")
set(digests "")
foreach(f ${files})
  file(SHA256 ${PAGE_DIR}/${f} digest)
  string(APPEND digests ${digest})
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
configure_file(${TEMPLATE} ${PAGE_DIR}/sw.js @ONLY)
