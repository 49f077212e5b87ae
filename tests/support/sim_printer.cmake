# The simulated printer, its USB bus and its Bluetooth adapter: test code of its own, linked by
# the printer suites and by the printer benchmark, which builds with the
# tests off.
if(NOT TARGET tavrio_sim_printer)
    add_library(tavrio_sim_printer STATIC
        ${CMAKE_CURRENT_LIST_DIR}/sim_printer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/sim_printer.h
        ${CMAKE_CURRENT_LIST_DIR}/sim_usb_bus.cpp
        ${CMAKE_CURRENT_LIST_DIR}/sim_usb_bus.h
        ${CMAKE_CURRENT_LIST_DIR}/sim_bluetooth.cpp
        ${CMAKE_CURRENT_LIST_DIR}/sim_bluetooth.h
        # The product table the simulated printers answer to, and the session on them.
        ${CMAKE_CURRENT_LIST_DIR}/sim_session.cpp
        ${CMAKE_CURRENT_LIST_DIR}/sim_session.h)
    target_include_directories(tavrio_sim_printer PUBLIC
        ${CMAKE_CURRENT_LIST_DIR}/..)
    target_link_libraries(tavrio_sim_printer PUBLIC
        tavrio_core PkgConfig::LZO2)
    tavrio_warnings(tavrio_sim_printer)
endif()
