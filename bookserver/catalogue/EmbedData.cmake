# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DDATA_DIR=... -DOUTPUT=... -P EmbedData.cmake
# Writes a C++ file that holds books.tsv, stores.tsv and offers.tsv as byte arrays.
set(body "// Generated from bookserver/data at build time.\n#include \"bookserver/catalogue/ShippedData.h\"\n\nnamespace folioquest {\nnamespace {\n")
set(accessors "")
foreach(pair "Books;books.tsv" "Stores;stores.tsv" "Offers;offers.tsv")
  list(GET pair 0 name)
  list(GET pair 1 file)
  file(READ "${DATA_DIR}/${file}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char k${name}[] = {${bytes}0};\n")
  string(APPEND accessors "std::string_view Shipped${name}Tsv()\n{\n    return {reinterpret_cast<const char*>(k${name}), ${size}};\n}\n\n")
endforeach()
string(APPEND body "} // namespace\n\n${accessors}} // namespace folioquest\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
