# One library per folder of the engine and of the game. A library's include
# path shows its own folder and those of the libraries it links, and nothing
# else: each folder is seen through a directory of its own in the build tree
# (build/layers/<folder name>/<folder>, a link to the sources), so an include
# of a folder that the layering keeps out does not compile. Sources are
# globbed per folder, so a new file needs no edit here; a new dependency
# between folders does, on purpose.

# Folder "engine/core" is library outrider_engine_core.
function(outrider_layer_target folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} outrider_${name} PARENT_SCOPE)
endfunction()

# Gives `target` (and what links it, unless PRIVATE) the include view of `folder`.
function(outrider_folder_view target folder)
  cmake_parse_arguments(PARSE_ARGV 2 VIEW "PRIVATE" "" "")
  string(REPLACE "/" "_" name "${folder}")
  set(view "${CMAKE_BINARY_DIR}/layers/${name}")
  get_filename_component(parent "${view}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${view}/${folder}" SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${view}")
  elseif(VIEW_PRIVATE OR type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE "${view}")
  else()
    target_include_directories(${target} PUBLIC "${view}")
  endif()
endfunction()

# outrider_layer(<folder> [DEPENDS <folders or targets>...] [LIBRARIES <targets>...]
#                [PRIVATE_LIBRARIES <targets>...] [EXCLUDE <regex>])
# DEPENDS and LIBRARIES are seen by whoever links the layer; PRIVATE_LIBRARIES
# only by the layer's own sources (a third-party library kept inside it).
function(outrider_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "EXCLUDE" "DEPENDS;LIBRARIES;PRIVATE_LIBRARIES")
  outrider_layer_target(${folder} target)
  set(links ${LAYER_LIBRARIES})
  foreach(dependency ${LAYER_DEPENDS})
    if(TARGET ${dependency})
      list(APPEND links ${dependency})
    else()
      outrider_layer_target(${dependency} dependency_target)
      if(NOT TARGET ${dependency_target})
        message(FATAL_ERROR "${folder} depends on ${dependency}, which is not a layer declared before it")
      endif()
      list(APPEND links ${dependency_target})
    endif()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(LAYER_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${LAYER_EXCLUDE}")
  endif()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${links} PRIVATE ${LAYER_PRIVATE_LIBRARIES})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${links})
  endif()
  outrider_folder_view(${target} ${folder})
  # The folder a layer is made of, for the checks that go by folder.
  set_target_properties(${target} PROPERTIES OUTRIDER_FOLDER ${folder})
  if(folder MATCHES "^engine/")
    set(OUTRIDER_ENGINE_LAYERS ${OUTRIDER_ENGINE_LAYERS} ${target} PARENT_SCOPE)
  else()
    set(OUTRIDER_GAME_LAYERS ${OUTRIDER_GAME_LAYERS} ${target} PARENT_SCOPE)
  endif()
endfunction()
