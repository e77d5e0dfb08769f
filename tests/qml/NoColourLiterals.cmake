# Fails when a QML file under src/ writes a colour itself: "#RRGGBB", a colour name, Qt.rgba,
# Qt.rgb, Qt.hsla or Qt.hsva. Colours come from Theme.
file(GLOB_RECURSE qml_files ${ROOT}/src/*.qml)
set(found "")
foreach(f ${qml_files})
  file(STRINGS ${f} lines)
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "\"#[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]"
       OR line MATCHES "Qt\\.(rgba|rgb|hsla|hsva)\\("
       OR line MATCHES "\"(white|black|transparent|red|green|blue|gray|grey|orange|yellow|lightgray|lightgrey|darkgray|darkgrey)\"")
      string(APPEND found "${f}:${n}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "colours written out in QML (take them from Theme):\n${found}")
endif()
