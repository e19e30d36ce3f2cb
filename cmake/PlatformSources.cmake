# Two targets from one tree: a source with a form of its own on the web lives in a web/ folder of
# its module, and the web build leaves out the native form (BRIMVALE_NATIVE_ONLY_SOURCES,
# cmake/Web.cmake). brimvale_platform_sources(VAR) filters the list of sources in VAR accordingly.
function(brimvale_platform_sources var)
  set(sources ${${var}})
  if(EMSCRIPTEN)
    foreach(pattern ${BRIMVALE_NATIVE_ONLY_SOURCES})
      list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "/web/[^/]+$")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
