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
add_test(NAME CompileWeight.Component
         COMMAND ${CMAKE_COMMAND} -DDATABASE=${CMAKE_BINARY_DIR}/compile_commands.json
                 "-DMATCH=/tests/layering/SmallComponent\\.cpp$" -DBUDGET=60000
                 -P ${CMAKE_SOURCE_DIR}/tests/layering/CompileWeight.cmake)
