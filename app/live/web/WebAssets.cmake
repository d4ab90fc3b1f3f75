# Builds the live view's page into the program: each file of this folder
# becomes a byte array of a generated source, so the server serves fixed
# bytes and never opens a file. Editing a file re-runs this at the next build.
set(WEB_ASSET_FILES index.html view.css view.js)
set(WEB_ASSETS_SOURCE ${CMAKE_BINARY_DIR}/generated/WebAssets.cpp)

set(arrays "")
set(entries "")
set(index 0)
foreach(name ${WEB_ASSET_FILES})
  set(file ${CMAKE_CURRENT_LIST_DIR}/${name})
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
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

file(CONFIGURE OUTPUT ${WEB_ASSETS_SOURCE} CONTENT "// Generated from app/live/web/ by WebAssets.cmake.
#include \"app/live/WebAssets.h\"

#include <array>

namespace {

${arrays}
const std::array<WebAsset, ${index}> assets{{
${entries}}};

}  // namespace

const WebAsset* find_web_asset(std::string_view name) {
    for (const WebAsset& asset : assets)
        if (asset.name == name) return &asset;
    return nullptr;
}
" @ONLY)
