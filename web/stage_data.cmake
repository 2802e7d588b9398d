# Each program's shipped data in a folder of its own, packaged with that program
# alone: a game carries its starter puzzles and its own demo script, Pagelamp the
# documents it shows. No program downloads what only another one reads.
# cmake -DBUILT=<build tree's data/> -DKEPT=<source tree's data/> -DTO=<folder> -P stage_data.cmake
set(programs quillriddle quillriddle40 pagelamp)
set(quillriddle_files ${BUILT}/QUOTES ${KEPT}/DEMO.DAT)
set(quillriddle40_files ${BUILT}/QUOTES ${KEPT}/DEMO40.DAT)
# A document is its contents, lookup and text volume files (NAME.CON, .LUT, .DCA, .DCB...).
# The sample document is the tests' and ships nowhere.
file(GLOB pagelamp_files ${BUILT}/*.CON ${BUILT}/*.LUT ${BUILT}/*.DC?)
list(FILTER pagelamp_files EXCLUDE REGEX "/SAMPLE\\.[^/]*$")
if(NOT pagelamp_files)
  message(FATAL_ERROR "no documents in ${BUILT}: build the manual first")
endif()

file(REMOVE_RECURSE ${TO})
foreach(program ${programs})
  foreach(f ${${program}_files})
    if(NOT EXISTS ${f})
      message(FATAL_ERROR "${program} ships ${f}, which is missing")
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${TO}/${program})
  file(COPY ${${program}_files} DESTINATION ${TO}/${program})
endforeach()
