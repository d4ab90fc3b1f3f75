# Builds the live view's page into the program: each file of this folder
# and each pinned browser library becomes a byte array of a generated
# source, so the server serves fixed bytes and never opens a file. Editing a
# file re-runs this at the next build.
#
# Also runs as a script (cmake -DOUTRIDER_NPM_OFFLINE=ON -DWEB_BUILD_DIR=DIR
# -P WebAssets.cmake), to show what a build without the registry makes.
set(WEB_ASSET_FILES index.html view.css view.js camera.js camera.css screen.js screen.css controls.js controls.css)
# Browser libraries from the npm registry, each "package@version", the file
# of the package to embed, and the name the page asks for it by.
set(WEB_NPM_PACKAGES "three@0.170.0" "build/three.module.min.js" "three.js")

if(CMAKE_SCRIPT_MODE_FILE)
  set(web_build_dir ${WEB_BUILD_DIR})
else()
  set(web_build_dir ${CMAKE_BINARY_DIR})
  option(OUTRIDER_NPM_OFFLINE "Build as if the npm registry could not be reached" OFF)
endif()
set(WEB_ASSETS_SOURCE ${web_build_dir}/generated/WebAssets.cpp)

# name;file pairs of everything embedded: the page's own files, then the libraries.
set(web_page_files "")
foreach(name ${WEB_ASSET_FILES})
  list(APPEND web_page_files ${name} ${CMAKE_CURRENT_LIST_DIR}/${name})
endforeach()
set(web_assets ${web_page_files})

# Installs each pinned package into the build folder once, or says why the
# page goes without it.
list(LENGTH WEB_NPM_PACKAGES npm_fields)
math(EXPR npm_last "${npm_fields} - 1")
foreach(at RANGE 0 ${npm_last} 3)
  math(EXPR file_at "${at} + 1")
  math(EXPR served_at "${at} + 2")
  list(GET WEB_NPM_PACKAGES ${at} package)
  list(GET WEB_NPM_PACKAGES ${file_at} package_file)
  list(GET WEB_NPM_PACKAGES ${served_at} served)
  string(REGEX REPLACE "@[^@]*$" "" package_name "${package}")
  string(REGEX REPLACE "^.*@" "" package_version "${package}")
  set(prefix ${web_build_dir}/npm/${package_name})
  set(manifest ${prefix}/node_modules/${package_name}/package.json)
  set(installed "")
  if(EXISTS ${manifest})
    file(READ ${manifest} manifest_text)
    string(JSON installed ERROR_VARIABLE ignored GET "${manifest_text}" version)
  endif()
  set(problem "")
  if(OUTRIDER_NPM_OFFLINE)
    set(problem "OUTRIDER_NPM_OFFLINE is set")
  elseif(NOT installed STREQUAL package_version)
    find_program(NPM_PROGRAM npm)
    if(NOT NPM_PROGRAM)
      set(problem "there is no npm (tools/setup.sh installs it)")
    else()
      file(MAKE_DIRECTORY ${prefix})
      execute_process(
        COMMAND ${NPM_PROGRAM} install --prefix ${prefix} --no-audit --no-fund --no-save --loglevel=error ${package}
        RESULT_VARIABLE npm_result OUTPUT_VARIABLE npm_output ERROR_VARIABLE npm_output TIMEOUT 300)
      if(NOT npm_result EQUAL 0 OR NOT EXISTS ${prefix}/node_modules/${package_name}/${package_file})
        string(STRIP "${npm_output}" npm_output)
        set(problem "npm install ${package} failed: ${npm_output}")
      endif()
    endif()
  endif()
  if(problem)
    message(WARNING "The npm registry cannot give ${package} (${problem}): the live view's page is built "
                    "without ${served}, so it has no camera pane.")
  else()
    list(APPEND web_assets ${served} ${prefix}/node_modules/${package_name}/${package_file})
  endif()
endforeach()

# Writes OUTPUT, a source holding each name;file pair of the list that follows.
function(write_web_assets output)
  set(assets ${ARGN})
  set(arrays "")
  set(entries "")
  set(index 0)
  list(LENGTH assets asset_fields)
  math(EXPR asset_last "${asset_fields} - 1")
  foreach(at RANGE 0 ${asset_last} 2)
    math(EXPR file_at "${at} + 1")
    list(GET assets ${at} name)
    list(GET assets ${file_at} file)
    if(NOT CMAKE_SCRIPT_MODE_FILE)
      set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    endif()
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    get_filename_component(extension ${name} LAST_EXT)
    if(extension STREQUAL ".html")
      set(type "text/html; charset=utf-8")
    elseif(extension STREQUAL ".css")
      set(type "text/css; charset=utf-8")
    else()
      set(type "text/javascript; charset=utf-8")
    endif()
    string(APPEND arrays "const unsigned char asset${index}[] = {${bytes}};\n")
    string(APPEND entries "    {\"${name}\", \"${type}\", {reinterpret_cast<const char*>(asset${index}), sizeof asset${index}}},\n")
    math(EXPR index "${index} + 1")
  endforeach()

  file(CONFIGURE OUTPUT ${output} CONTENT "// Generated from app/live/web/ by WebAssets.cmake.
#include \"app/live/WebAssets.h\"

#include <array>

namespace {

${arrays}
const std::array<WebAsset, ${index}> assets{{
${entries}}};

}  // namespace

std::span<const WebAsset> web_assets() { return assets; }

const WebAsset* find_web_asset(std::string_view name) {
    for (const WebAsset& asset : assets)
        if (asset.name == name) return &asset;
    return nullptr;
}
" @ONLY)
endfunction()

write_web_assets(${WEB_ASSETS_SOURCE} ${web_assets})
if(NOT CMAKE_SCRIPT_MODE_FILE)
  # The page as a build without the registry makes it, for a test program
  # that serves it (see CMakeLists.txt), whatever this build could get.
  set(WEB_ASSETS_WITHOUT_NPM_SOURCE ${web_build_dir}/generated/WebAssetsWithoutNpm.cpp)
  write_web_assets(${WEB_ASSETS_WITHOUT_NPM_SOURCE} ${web_page_files})
endif()
