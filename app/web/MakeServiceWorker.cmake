# Writes sw.js from its template: the cache is named after a hash of the page's files, so a browser
# that has an older build cached swaps it for the new one on the next visit.
set(FILES index.html manifest.webmanifest icon.svg icon-192.png icon-512.png tradesfolk.js tradesfolk.wasm assets.js assets.data)
set(HASHES "")
foreach(file ${FILES})
  file(SHA256 ${OUT}/${file} hash)
  string(APPEND HASHES ${hash})
endforeach()
string(SHA256 VERSION "${HASHES}")
string(SUBSTRING ${VERSION} 0 16 VERSION)
list(TRANSFORM FILES PREPEND "'./")
list(TRANSFORM FILES APPEND "'")
list(JOIN FILES ", " FILE_LIST)
configure_file(${TEMPLATE} ${OUT}/sw.js @ONLY)
