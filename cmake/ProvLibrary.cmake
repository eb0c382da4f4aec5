# SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
# SPDX-License-Identifier: GPL-3.0-or-later

# One static library per subsystem folder; the folder's sources are picked up as they are added.
function(prov_add_library name)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_INCLUDES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB implementation CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT implementation)
    # A subsystem that has no code yet still takes part in the link graph.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  target_include_directories(${name} PRIVATE ${ARG_PRIVATE_INCLUDES})
  target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QList> <QtCore/QVariant> <QtCore/QByteArray>)
endfunction()
