# Writes the version the program reports: "Ratebox 2.0 (g<short hash>)",
# "-dirty" added when tracked files differ from the commit, the project's
# version alone where the sources are not a git checkout (a tarball). Run
# on every build; a file is rewritten only when its text changes, so an
# unchanged commit compiles nothing.
#
#   cmake -DSOURCE_DIR=... -DPROJECT_VERSION=2.0 -DOUTPUT_SOURCE=x.cpp
#         -DOUTPUT_PACKAGE_VERSION=x.txt [-DOUTPUT_CHANGELOG=changelog.gz
#         -DCONTACT="Name <address>"] -P version_line.cmake
#
# The changelog is the package's, in Debian's form: one entry for the
# version built, dated by its commit (so the same commit gives the same
# bytes), compressed without a name or time in the file.
set(commit "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE top RESULT_VARIABLE not_git OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  # Only a checkout of these sources counts, not a repository they were
  # unpacked into.
  if(NOT not_git AND EXISTS "${top}/CMakeLists.txt" AND EXISTS "${top}/cmake/version_line.cmake")
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(top STREQUAL source)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short HEAD
        OUTPUT_VARIABLE commit RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(failed)
        set(commit "")
      endif()
    endif()
  endif()
endif()

set(line "Ratebox ${PROJECT_VERSION}")
set(package_version "${PROJECT_VERSION}")
if(commit)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changes ERROR_QUIET)
  set(suffix "")
  if(NOT changes STREQUAL "")
    set(suffix "-dirty")
  endif()
  set(line "${line} (g${commit}${suffix})")
  # A Debian version begins with a digit and takes "+" and "." but no "-"
  # outside the revision.
  string(REPLACE "-" "." package_suffix "${suffix}")
  set(package_version "${PROJECT_VERSION}+g${commit}${package_suffix}")
endif()

function(write_if_changed path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()

write_if_changed("${OUTPUT_SOURCE}"
"// Made at build time from the git commit of the sources.
#include \"host/version.h\"

namespace host {
const char* VersionLine() { return \"${line}\"; }
}  // namespace host
")
if(OUTPUT_PACKAGE_VERSION)
  write_if_changed("${OUTPUT_PACKAGE_VERSION}" "${package_version}\n")
endif()

if(OUTPUT_CHANGELOG)
  set(date "")
  if(commit)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log -1 --format=%aD
      OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(date STREQUAL "")
    string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  endif()
  set(built_from "sources that are not a git checkout")
  if(commit)
    set(built_from "commit ${commit}${suffix} of the sources")
  endif()
  set(entry "ratebox (${package_version}) unstable; urgency=medium

  * Ratebox ${PROJECT_VERSION}, built from ${built_from}.

 -- ${CONTACT}  ${date}
")
  set(text_path "${OUTPUT_CHANGELOG}.txt")
  if(EXISTS "${text_path}" AND EXISTS "${OUTPUT_CHANGELOG}")
    file(READ "${text_path}" old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL entry)
    file(WRITE "${text_path}" "${entry}")
    execute_process(COMMAND sh -c "gzip -9nc <'${text_path}' >'${OUTPUT_CHANGELOG}'" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip could not make ${OUTPUT_CHANGELOG}")
    endif()
  endif()
endif()
