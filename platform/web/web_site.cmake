# Lays out the web build's site: cmake -DBUILD=<build> -DSOURCE=<source>
# -DPAGE=<platform/web> -P web_site.cmake. The folder holds only what the
# page fetches; the worker lists the files the page plays with and caches them under a version
# made from their contents, so that a new build replaces the old one.
set(site ${BUILD}/site)
file(REMOVE_RECURSE ${site})
file(MAKE_DIRECTORY ${site}/icons)
file(COPY_FILE ${BUILD}/halden.html ${site}/index.html)
foreach(name halden-page.js halden.css halden.js halden.wasm halden.data)
  file(COPY_FILE ${BUILD}/${name} ${site}/${name})
endforeach()
file(COPY_FILE ${PAGE}/halden.webmanifest ${site}/halden.webmanifest)
# The favicon, and the icons the manifest names for installing.
foreach(size 32 128 256)
  file(COPY_FILE ${SOURCE}/packaging/icons/halden-${size}.png ${site}/icons/halden-${size}.png)
endforeach()

file(GLOB_RECURSE files RELATIVE ${site} ${site}/*)
list(SORT files)
set(digests "")
set(listed "")
foreach(name ${files})
  file(SHA256 ${site}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  # The installing icons are fetched by the browser when it installs the
  # page; playing, online or not, needs only the favicon.
  if(NOT name MATCHES "^icons/halden-(128|256)\\.png$")
    string(APPEND listed "  '${name}',\n")
  endif()
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 HALDEN_VERSION)
set(HALDEN_FILES "${listed}")
configure_file(${PAGE}/web_worker.js ${site}/halden-sw.js @ONLY)
