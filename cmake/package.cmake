# Installs the package files: pkg-config files whose prefix is found from their own place (so an
# install moved or made with --prefix still works), and a CMake package with imported targets.
include(CMakePackageConfigHelpers)

set(QV_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(QV_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/qv_fmt)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  message(FATAL_ERROR "the pkg-config files find their prefix from a relative CMAKE_INSTALL_LIBDIR")
endif()
# The way up from the pkg-config folder to the prefix ("../.." for lib/pkgconfig).
file(RELATIVE_PATH QV_PC_TO_PREFIX /prefix/${QV_PKGCONFIG_DIR} /prefix)
string(REGEX REPLACE "/$" "" QV_PC_TO_PREFIX "${QV_PC_TO_PREFIX}")

set(pc_files qv_fmt)
if(TARGET qv_formatcode_shared)
  list(APPEND pc_files qv_formatcode)
endif()
if(TARGET qv_sheet)
  list(APPEND pc_files qv_sheet)
endif()
foreach(pc ${pc_files})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${CMAKE_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${pc}.pc DESTINATION ${QV_PKGCONFIG_DIR})
endforeach()

install(EXPORT qv_fmt_targets NAMESPACE qv_fmt:: FILE qv_fmtTargets.cmake
        DESTINATION ${QV_CMAKE_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/qv_fmtConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/qv_fmtConfig.cmake
                              INSTALL_DESTINATION ${QV_CMAKE_PACKAGE_DIR})
# SameMajorVersion: 1.x serves any 1.y request; the pointer size must match the consumer's.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/qv_fmtConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/qv_fmtConfig.cmake ${CMAKE_BINARY_DIR}/qv_fmtConfigVersion.cmake
        DESTINATION ${QV_CMAKE_PACKAGE_DIR})
