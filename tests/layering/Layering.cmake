# Each case builds tests/layering/IncludeProbe.cpp as if it were a source of
# <layer>, including <header>: "allows" must compile, "refuses" must fail
# because the header is out of sight (not for any other reason).
# The probes are never part of the normal build.
set(OUTRIDER_LAYERING_CASES
  # layer              verdict  header
  "engine/core         refuses  \"engine/runtime/Runtime.h\""       # the floor includes nothing above it
  "engine/core         allows   \"engine/core/Component.h\""
  "engine/physics      refuses  \"engine/core/Component.h\""       # the physics service stands on math only
  "engine/motion       refuses  <btBulletDynamicsCommon.h>"       # Bullet stays inside physics/
  "engine/motion       allows   \"engine/physics/PhysicsWorld.h\""
  "engine/ui           refuses  \"core/PrefKeys.h\""               # the engine never includes the game
  "engine/runtime      refuses  \"engine/motion/RigidBody.h\""     # the components sit above the runtime
  "commando/frontend   refuses  \"vehicle/frontend/Showroom.h\""   # the two modes never include each other
  "vehicle/gameplay    refuses  \"commando/missions/GameMaster.h\""
  "vehicle/gameplay    allows   \"core/SceneNames.h\""
  "core                refuses  \"ads/GoogleAdMobController.h\""   # core/ is below the game's other folders
)

foreach(case ${OUTRIDER_LAYERING_CASES})
  string(REGEX MATCH "^([^ ]+) +([a-z]+) +(.+)$" parsed "${case}")
  set(layer ${CMAKE_MATCH_1})
  set(verdict ${CMAKE_MATCH_2})
  set(header ${CMAKE_MATCH_3})
  string(REGEX REPLACE "[^A-Za-z0-9]+" "_" probe "probe_${layer}_${verdict}_${header}")
  string(REGEX REPLACE "_$" "" probe "${probe}")
  outrider_layer_target(${layer} layer_target)
  add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/layering/IncludeProbe.cpp)
  target_link_libraries(${probe} PRIVATE ${layer_target})
  target_compile_definitions(${probe} PRIVATE "PROBE_HEADER=${header}")
  string(REGEX REPLACE "[<>\"]" "" bare "${header}")
  add_test(NAME "Layering.${layer}.${verdict}.${bare}"
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${probe})
  if(verdict STREQUAL "refuses")
    string(REPLACE "." "\\." pattern "${bare}")
    # GCC says "No such file or directory", clang "file not found".
    set_tests_properties("Layering.${layer}.${verdict}.${bare}" PROPERTIES
                         PASS_REGULAR_EXPRESSION "${pattern}[^\n]*(No such file|not found)")
  elseif(NOT verdict STREQUAL "allows")
    message(FATAL_ERROR "layering case \"${case}\": the verdict is allows or refuses")
  endif()
  # One build at a time in the build tree.
  set_tests_properties("Layering.${layer}.${verdict}.${bare}" PROPERTIES RESOURCE_LOCK build_tree)
endforeach()

# The compile weight: what a component source pays for the engine's headers.
add_library(probe_small_component OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/layering/SmallComponent.cpp)
target_link_libraries(probe_small_component PRIVATE outrider_engine_core)
# compile_weight(<name> <regex of source paths under the source folder> <budget in lines>)
function(compile_weight name match budget)
  set(jobs 4)
  add_test(NAME CompileWeight.${name}
           COMMAND ${CMAKE_COMMAND} -DDATABASE=${CMAKE_BINARY_DIR}/compile_commands.json
                   -DROOT=${CMAKE_SOURCE_DIR} "-DMATCH=${match}" -DBUDGET=${budget}
                   -DWORK=${CMAKE_BINARY_DIR}/compile-weight/${name} -DJOBS=${jobs}
                   -P ${CMAKE_SOURCE_DIR}/tests/layering/CompileWeight.cmake)
  set_tests_properties(CompileWeight.${name} PROPERTIES PROCESSORS ${jobs})
endfunction()
compile_weight(Component "^tests/layering/SmallComponent\\.cpp$" 60000)
# Every source of the game's own folders, those the game's aggregate links.
get_target_property(game_layers outrider_game INTERFACE_LINK_LIBRARIES)
set(game_folders "")
foreach(layer ${game_layers})
  get_target_property(folder ${layer} OUTRIDER_FOLDER)
  list(APPEND game_folders ${folder})
endforeach()
list(JOIN game_folders "|" game_folders)
compile_weight(GameSources "^(${game_folders})/.*\\.cpp$" 100000)
