# The one version number is project()'s. This turns it into a header for the programs' --version
# (the INTERFACE target drelvanomira_version) and sets the release date and the reverse-DNS id
# that the metainfo, the manual pages, the desktop entry and the package carry with it.
set(DRELVANOMIRA_RELEASE_DATE "2026-12-23")
set(DRELVANOMIRA_ID "lt.drelvanomira.Drelvanomira")

configure_file(${PROJECT_SOURCE_DIR}/cmake/version.hpp.in
               ${PROJECT_BINARY_DIR}/generated/drelvanomira/version.hpp @ONLY)
add_library(drelvanomira_version INTERFACE)
target_include_directories(drelvanomira_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# The release date as a Unix time and in the changelog's form (midnight UTC), so that stamped
# outputs (the manual pages' footer, the package's changelog) do not depend on the build's day.
execute_process(COMMAND date -u -d "${DRELVANOMIRA_RELEASE_DATE}" +%s
                OUTPUT_VARIABLE DRELVANOMIRA_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u -R -d "${DRELVANOMIRA_RELEASE_DATE}"
                OUTPUT_VARIABLE DRELVANOMIRA_RELEASE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
