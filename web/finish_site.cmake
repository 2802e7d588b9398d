# The last step of the site: the service worker listing every file with a version
# made of their contents, then a brotli and a gzip copy beside each file for
# servers that send them as they are (tools/serve_web.py).
# cmake -DSITE=DIR -DTEMPLATE=sw.js -DBROTLI=... -DGZIP=... -P finish_site.cmake
file(GLOB files RELATIVE ${SITE} ${SITE}/*)
list(FILTER files EXCLUDE REGEX "\\.(br|gz)$|^sw\\.js$")
list(SORT files)
set(hashes "")
set(listed "'./'")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f}:${h}\n")
  string(APPEND listed ", '${f}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 QR_SITE_VERSION)
set(QR_SITE_FILES ${listed})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)

list(APPEND files sw.js)
foreach(f ${files})
  if(f MATCHES "\\.png$")
    continue()  # compressed already
  endif()
  set(path ${SITE}/${f})
  if(NOT EXISTS ${path}.br OR ${path} IS_NEWER_THAN ${path}.br)
    execute_process(COMMAND ${BROTLI} -f -k -q 11 ${path} RESULT_VARIABLE r1)
    execute_process(COMMAND ${GZIP} -f -k -n -9 ${path} RESULT_VARIABLE r2)
    if(r1 OR r2)
      message(FATAL_ERROR "cannot compress ${path}")
    endif()
    # The copies keep the file's time; newer, they are not made again next build.
    file(TOUCH_NOCREATE ${path}.br ${path}.gz)
  endif()
endforeach()
