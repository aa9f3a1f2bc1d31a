// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the keyword box asks to search for. A barcode scanner types a book's ISBN and Enter: a valid one is
// put in the box as its thirteen digits, and the window opens its book once the service has found it.
#include <optional>
#include <string>

class QLineEdit;
class QWidget;

// The ISBN searched for ("" for words), or nothing when what was typed is an ISBN whose check digit is
// wrong: that is told in a box over window, and the text is selected to be typed again. Nothing as well
// for a box with no words: it asks for them with a hint in its place.
std::optional<std::string> ReadKeywordBox(QLineEdit& box, QWidget& window);
