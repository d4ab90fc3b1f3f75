# The test files whose tests start threads: the ad networks' workers, the
# view server, tasks posted from another thread, the worker pools of
# `outrider test` and of the balance runs, the watcher of Ctrl-C. The
# ThreadSanitizer build makes its test binary of these alone, and runs them
# with the scenario files under -j. A new test that starts a
# thread belongs in one of them, or its file belongs here.
set(OUTRIDER_THREADED_TEST_SOURCES
  tests/AllocationCounter.cpp
  tests/ads/AdThreadsTest.cpp
  tests/ads/AdmobNativeTest.cpp
  tests/ads/GoogleAdMobControllerTest.cpp
  tests/app/CliTest.cpp
  tests/app/balance/BalanceLabTest.cpp
  tests/app/live/ViewServerTest.cpp
  tests/app/scenario/TestCommandTest.cpp
  tests/commando/ArmoryTest.cpp
  tests/engine/core/FrameOrderTest.cpp
  tests/engine/platform/AdNetworksTest.cpp
  tests/engine/platform/SdkThreadTest.cpp
  tests/scenarios/FrontEndSessionTest.cpp
  tests/scenarios/MainMenuScenarioTest.cpp)
