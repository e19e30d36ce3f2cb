# Runs the layering check over a small tree with one of each fault and fails unless every fault is
# reported: the check itself must not pass by seeing nothing.
# Usage: cmake -DCHECK=<CheckLayering.cmake> -DTREE=<faulty tree> -P CheckLayeringCatches.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -P ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree full of faults:\n${out}")
endif()
set(expected
  "engine/core/Core.h includes game/Thing.h: engine may not include game"
  "game/Thing.h includes app/Main.h: game may not include app"
  "engine/core/Relative.h includes engine/unlisted/Unlisted.h: module engine/unlisted is not in the engine module order"
  "engine/a/A.h includes engine/b/B.h: a may not include b, which comes after it"
  "engine modules in an include cycle: a, b"
  "game/low/Low.h includes game/high/High.h: low may not include high, which comes after it in the game area order"
  "game/stray/Stray.h: area game/stray is not in the game area order"
  "game areas in an include cycle: high, low"
  "game/low/Low.h includes engine/b/detail/Hidden.h: the internals of engine/b are its own"
  "game/low/Low.h includes a SDL header: SDL belongs to the engine modules b"
  "engine/core/Core.h includes a curl header: curl is not on the library owners line"
  "engine/b/Shown.h includes a SDL header in what engine/b shows"
  "engine/b/B.h includes engine/b/detail/Hidden.h, which reaches a SDL header"
  "13 layering fault")
foreach(fragment ${expected})
  string(FIND "${out}" "${fragment}" at)
  if(at LESS 0)
    message(FATAL_ERROR "not reported: '${fragment}'\nthe check said:\n${out}")
  endif()
endforeach()
foreach(allowed "engine/b/B.h includes engine/a" "game/high/High.h includes" "game/Thing.h includes game/high"
                "engine/b/B.cpp" "engine/b/detail/Hidden.h includes" "engine/b/detail/Deeper.h includes")
  string(FIND "${out}" "${allowed}" at)
  if(at GREATER_EQUAL 0)
    message(FATAL_ERROR "an allowed include was reported:\n${out}")
  endif()
endforeach()
