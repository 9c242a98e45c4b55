# The installed package of the two shared libraries: the exported targets Polvex::polvex and
# Polvex::pvplatform with PolvexConfig.cmake and its version file for find_package(Polvex), and
# polvex.pc for pkg-config. The libraries and headers are installed by polvex/ and platform/.
# Components: Runtime (the versioned shared libraries), Development (everything else).
include(CMakePackageConfigHelpers)

set(POLVEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Polvex)

install(EXPORT PolvexTargets
  NAMESPACE Polvex::
  FILE PolvexTargets.cmake
  DESTINATION ${POLVEX_CMAKE_DIR}
  COMPONENT Development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PolvexConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/PolvexConfig.cmake
  INSTALL_DESTINATION ${POLVEX_CMAKE_DIR})
# One SONAME major, one compatible API: any 0.x satisfies a request for 0.y with y <= x.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/PolvexConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/package/PolvexConfig.cmake
  ${PROJECT_BINARY_DIR}/package/PolvexConfigVersion.cmake
  DESTINATION ${POLVEX_CMAKE_DIR}
  COMPONENT Development)

# pkg-config. The platform's libraries are linked into libpvplatform.so and recorded there, and
# the public headers need none of theirs, so they appear only in Libs.private (for --static);
# Requires.private would add their include folders to every host's --cflags and make
# pkg-config fail where their development files are not installed.
set(POLVEX_PC_LIBS_PRIVATE ${FREETYPE_LDFLAGS} ${FONTCONFIG_LDFLAGS} ${LIBPNG_LDFLAGS})
if(SDL2_FOUND)
  list(APPEND POLVEX_PC_LIBS_PRIVATE ${SDL2_LDFLAGS})
endif()
list(APPEND POLVEX_PC_LIBS_PRIVATE -lstdc++ -lm)
list(REMOVE_DUPLICATES POLVEX_PC_LIBS_PRIVATE)
list(JOIN POLVEX_PC_LIBS_PRIVATE " " POLVEX_PC_LIBS_PRIVATE)

foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_${dir}})
    set(POLVEX_PC_${dir} ${CMAKE_INSTALL_${dir}})
  else()
    set(POLVEX_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()

# The prefix is known only when installing (cmake --install --prefix P), so the file is written
# then, with everything else fixed now: the prefix's placeholder survives this first pass.
set(POLVEX_PC_PREFIX "@POLVEX_PC_PREFIX@")
configure_file(${CMAKE_CURRENT_LIST_DIR}/polvex.pc.in ${PROJECT_BINARY_DIR}/package/polvex.pc.in
  @ONLY)
install(CODE "
  set(POLVEX_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${PROJECT_BINARY_DIR}/package/polvex.pc.in\"
                 \"${PROJECT_BINARY_DIR}/package/install/polvex.pc\" @ONLY)
" COMPONENT Development)
install(FILES ${PROJECT_BINARY_DIR}/package/install/polvex.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT Development)
