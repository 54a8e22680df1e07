# Precompiled headers: the standard library's, Qt's and the test framework's headers are parsed
# once per build folder instead of once per source file. Each set is made once, by a target of its
# own or by the target that needs it alone, and reused by the targets compiled with the same
# options. OSTREVIA_PRECOMPILED_HEADERS=OFF compiles every file from its own includes only, as
# clang-tidy reads them.
option(OSTREVIA_PRECOMPILED_HEADERS "Precompile the standard library's, Qt's and the test framework's headers" ON)

set(OSTREVIA_CORE_HEADERS
    <algorithm> <array> <functional> <memory> <optional> <string> <utility> <vector>
    <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QRegularExpression> <QString>
    <QStringList>)
set(OSTREVIA_WIDGETS_HEADERS
    ${OSTREVIA_CORE_HEADERS}
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit>
    <QListWidget> <QMainWindow> <QPushButton> <QTableView> <QTimer> <QWidget>)
set(OSTREVIA_TEST_HEADERS <gtest/gtest.h> <QTemporaryDir>)

# The tests' own code is compiled without optimisation in every build type: the program's code
# keeps the build type's, and the tests take far less time to compile.
set(OSTREVIA_TEST_COMPILE_OPTIONS -O0 -Wno-missing-field-initializers)

# ostrevia_precompile_headers(TARGET HEADERS...): TARGET makes its own set.
function(ostrevia_precompile_headers target)
  if(OSTREVIA_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# ostrevia_header_set(NAME HEADERS...): a library of no code of its own that makes a set for others.
function(ostrevia_header_set name)
  if(OSTREVIA_PRECOMPILED_HEADERS)
    # The set is made for the languages of the library's sources: an empty C++ file.
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp CONTENT "// Precompiled headers only.\n")
    add_library(${name} STATIC ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    target_precompile_headers(${name} PRIVATE ${ARGN})
  endif()
endfunction()

# ostrevia_reuse_precompiled_headers(TARGET FROM): TARGET uses the set FROM made.
function(ostrevia_reuse_precompiled_headers target from)
  if(OSTREVIA_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

# The set of the program's libraries on Qt Core.
ostrevia_header_set(ostrevia_core_headers ${OSTREVIA_CORE_HEADERS})
if(TARGET ostrevia_core_headers)
  target_link_libraries(ostrevia_core_headers PRIVATE Qt6::Core)
endif()
