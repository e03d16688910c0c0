# Writes the translation catalogues (po/<language>.po) into one C++ source as raw strings,
# so that every build of the game (the browser's too) carries them without files beside it.
#   cmake -DOUT=file.cpp -DLANGUAGES=de,es,pt_BR -DPO_DIR=po -P embed_catalogues.cmake
string(REPLACE "," ";" LANGUAGES "${LANGUAGES}")
set(body "// Written by cmake/embed_catalogues.cmake from the po/ folder. Do not edit.\n")
string(APPEND body "#include \"runtime/languages.h\"\n\nnamespace runtime {\n\n")
string(APPEND body "std::string_view embeddedCatalogue(std::string_view language) {\n")
foreach(lang IN LISTS LANGUAGES)
  file(READ ${PO_DIR}/${lang}.po text)
  if(text MATCHES "\\)zigroll_po\"")
    message(FATAL_ERROR "${lang}.po holds the raw string's end marker")
  endif()
  string(APPEND body "    if (language == \"${lang}\")\n        return R\"zigroll_po(${text})zigroll_po\";\n")
endforeach()
string(APPEND body "    return {};\n}\n\n}  // namespace runtime\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
