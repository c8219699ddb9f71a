#pragma once

#include <QString>

#include "import/ImportLayout.h"

// Why a campaign file does not seem meant to be read the way the program reads it, in a clerk's
// words; empty when nothing shows it.

// Seen before any line is read: a UTF-16 or UTF-32 byte-order mark, or lines that end in CR
// alone, which the reading does not take as line ends. Reads the first chunk; throws AppError
// when the file cannot be read.
QString UnreadableEncoding(const QString& path);

// For a file none of whose lines was accepted: the other layout's shape (a fixed-column file
// named .csv, or the reverse), or else that no line has this layout's. Reads the first lines.
QString NoLineAccepted(const QString& path, ImportLayout layout, const QString& VOQ_Exercicio);

// For a run that read fewer lines than it counted: breaks of CR alone inside the file, or else a
// file that changed while it was read. Reads the whole file, in constant memory.
QString LinesShort(const QString& path, qint64 read, qint64 counted);
