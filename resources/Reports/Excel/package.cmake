# Builds one report template archive:
#   cmake -DSOURCE=<Excel folder> -DARCHIVE=<folder name> -DOUTPUT=<zip> -DSTAGE=<scratch> -P package.cmake
# The skeleton workbook (the shared skeleton, overlaid with the archive's own
# skeleton folder when it has one) is zipped as Archive.zip.xlsx, then the
# archive's stylesheets, the shared ones and the skeleton are zipped together.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/skeleton ${STAGE}/archive)
file(COPY ${SOURCE}/skeleton/ DESTINATION ${STAGE}/skeleton)
# The overlay replaces files one by one: file(COPY) would skip a file whose
# time stamp equals the shared one's, as in a fresh checkout.
file(GLOB_RECURSE overlay LIST_DIRECTORIES false RELATIVE ${SOURCE}/${ARCHIVE}/skeleton
     ${SOURCE}/${ARCHIVE}/skeleton/*)
foreach(part ${overlay})
  get_filename_component(folder ${STAGE}/skeleton/${part} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${SOURCE}/${ARCHIVE}/skeleton/${part} ${STAGE}/skeleton/${part})
endforeach()
file(GLOB_RECURSE parts LIST_DIRECTORIES false RELATIVE ${STAGE}/skeleton ${STAGE}/skeleton/*)
list(SORT parts)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${STAGE}/archive/Archive.zip.xlsx --format=zip
                        --mtime=2026-01-01 -- ${parts}
                WORKING_DIRECTORY ${STAGE}/skeleton RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot pack the skeleton of ${ARCHIVE}")
endif()
file(GLOB own LIST_DIRECTORIES false ${SOURCE}/${ARCHIVE}/*)
file(GLOB shared LIST_DIRECTORIES false ${SOURCE}/common/*)
file(COPY ${own} ${shared} DESTINATION ${STAGE}/archive)
file(GLOB files LIST_DIRECTORIES false RELATIVE ${STAGE}/archive ${STAGE}/archive/*)
list(SORT files)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip --mtime=2026-01-01 -- ${files}
                WORKING_DIRECTORY ${STAGE}/archive RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot pack ${ARCHIVE}")
endif()
