# Helpers shared by every subsystem. A subsystem folder holds a Qt-free engine
# at the top and its widgets in ui/; both are picked up by globbing, so adding a
# source file needs no CMake edit.

set(QUILLET_DATA_DIRS "Syntax Definitions" "Code Templates" "Macros" "Languages" "Docs")

function(quillet_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(QUILLET_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(QUILLET_SANITIZE)
        # Every finding stops the program, so a test that meets one fails.
        target_compile_options(${target} PRIVATE
            -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

set(QUILLET_SOURCE_ROOT "${PROJECT_SOURCE_DIR}/src")

# Precompiled headers: the Qt Widgets headers most files of a widget library
# or widget test include, parsed once per target instead of once per file.
# Only system headers, so no layer sees a header of another through them.
# Widget tests precompile GoogleTest and QTest as well; engine tests GoogleTest. No target with a precompiled header
# may have a -D option naming the checkout's folders: the header records it,
# and the compiler cache would then miss every file of a clone in another
# folder. CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without.
set(QUILLET_PCH_QT <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit>
    <QMdiArea> <QMenu> <QMessageBox> <QPainter> <QPushButton> <QString> <QTimer> <QVBoxLayout> <QWidget>)

# quillet_shared_pch(<target> <kind> <headers...>): the first target of a kind
# precompiles the headers and every later one reuses that header instead of
# building its own copy. Targets of one kind compile with the same options;
# -Winvalid-pch with -Werror stops the build if they ever differ.
function(quillet_shared_pch target kind)
    get_property(donor GLOBAL PROPERTY QUILLET_PCH_DONOR_${kind})
    if(donor)
        target_precompile_headers(${target} REUSE_FROM ${donor})
    else()
        target_precompile_headers(${target} PRIVATE ${ARGN})
        set_property(GLOBAL PROPERTY QUILLET_PCH_DONOR_${kind} ${target})
    endif()
endfunction()

# quillet_include_root(<target> <source dir>)
# Gives <target> an include folder of its own in the build tree that holds links
# to the headers directly in <source dir>, under the same path as below src/
# (src/text/ui/TarnMemo.h becomes <root>/text/ui/TarnMemo.h). Subfolders are
# left out, so an engine's root never shows its ui/ headers. The root is part of
# the target's interface: a library sees exactly the headers of itself and of
# the libraries it links, and an include from any other layer fails to compile.
function(quillet_include_root target dir)
    file(RELATIVE_PATH rel "${QUILLET_SOURCE_ROOT}" "${dir}")
    if(rel MATCHES "^\\.\\.")
        message(FATAL_ERROR "quillet_include_root: ${dir} is not below ${QUILLET_SOURCE_ROOT}")
    endif()
    set(root "${PROJECT_BINARY_DIR}/include/${target}")
    # Rebuilt on every configure, so a removed header leaves no stale link.
    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${root}/${rel}")
    file(GLOB headers CONFIGURE_DEPENDS "${dir}/*.h")
    foreach(header IN LISTS headers)
        get_filename_component(name "${header}" NAME)
        file(CREATE_LINK "${header}" "${root}/${rel}/${name}" SYMBOLIC)
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()

# quillet_library(<target> <source dir> [QT] [DEPENDS targets...])
# Builds every .cpp directly in <source dir> into a static library. QT links
# Qt Widgets and turns on moc; without it the library must not see Qt at all.
# A folder without sources yet becomes an interface library.
function(quillet_library target dir)
    cmake_parse_arguments(ARG "QT" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    file(GLOB headers CONFIGURE_DEPENDS "${dir}/*.h")
    if(sources)
        add_library(${target} STATIC ${sources} ${headers})
        target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
        quillet_warnings(${target})
        if(ARG_QT)
            set_target_properties(${target} PROPERTIES AUTOMOC ON)
            target_link_libraries(${target} PUBLIC Qt6::Widgets Qt6::Network Qt6::PrintSupport)
            quillet_shared_pch(${target} qt ${QUILLET_PCH_QT})
        endif()
    else()
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
        if(ARG_QT)
            target_link_libraries(${target} INTERFACE Qt6::Widgets Qt6::Network Qt6::PrintSupport)
        endif()
    endif()
    quillet_include_root(${target} "${dir}")
endfunction()

# quillet_subsystem(<name> [DEPENDS engines...] [UI_DEPENDS ui libraries...])
# Defines quillet_<name> from src/<name>/*.cpp and quillet_<name>_ui from
# src/<name>/ui/*.cpp. Includes are named from src/ ("text/MemoSource.h") and
# resolve through the include roots of the libraries a target links.
function(quillet_subsystem name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;UI_DEPENDS" ${ARGN})
    quillet_library(quillet_${name} "${CMAKE_CURRENT_SOURCE_DIR}" DEPENDS ${ARG_DEPENDS})
    quillet_library(quillet_${name}_ui "${CMAKE_CURRENT_SOURCE_DIR}/ui" QT
        DEPENDS quillet_${name} quillet_platform_qt ${ARG_UI_DEPENDS})
endfunction()

# quillet_test(<target> <dir> [QT] [LIBS ...] [EXCLUDE subfolders...]): one test
# executable per folder, its subfolders included except those EXCLUDE names.
# Widget tests (QT) bring their own main that selects the offscreen platform;
# MAIN names another library holding such a main.
function(quillet_test target dir)
    cmake_parse_arguments(ARG "QT" "MAIN" "LIBS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    foreach(sub IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "/${dir}/${sub}/")
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    quillet_warnings(${target})
    # Test code gains nothing from full optimisation; the engines it drives
    # keep the build type's level.
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock quillet_test_support)
    if(ARG_QT)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        if(NOT ARG_MAIN)
            set(ARG_MAIN quillet_test_main_qt)
        endif()
        # Qt's test library without the -D options it adds, which name this
        # target's folders (nothing here reads them).
        target_link_libraries(${target} PRIVATE ${ARG_MAIN} $<LINK_ONLY:Qt6::Test>)
        target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target} PRIVATE QT_TESTLIB_LIB)
        quillet_shared_pch(${target} qt_test <gtest/gtest.h> ${QUILLET_PCH_QT} <QTest>)
        set(env QT_QPA_PLATFORM=offscreen)
    else()
        target_link_libraries(${target} PRIVATE GTest::gtest_main)
        # GoogleTest parsed once for every engine test program.
        quillet_shared_pch(${target} test <gtest/gtest.h>)
        set(env "")
    endif()
    # Through precompiled headers GCC 12 no longer treats the standard
    # library's inlined string copies as system code and reports its known
    # false bounds and overflows in them (test tables of long strings); the
    # sanitizer run checks the real bounds.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY "${PROJECT_BINARY_DIR}"
        PROPERTIES ENVIRONMENT "${env};QUILLET_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data" TIMEOUT 300)
endfunction()
