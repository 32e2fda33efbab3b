#pragma once

#include "messageurl.h"
#include "tavrin.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

// What travels on the message channels and how a receiver finds its parts.

// A request path carries at most one useful item, between one of these marker pairs.
enum class MarkerPair {
    Command,        // "vokaricommand=" … "=vokaricommand"
    VoiceCommand,   // "vokarivoice=" … "=vokarivoice"
    Message,        // "vokari=" … "=vokari"
};

// The part of a request target before its first '?', percent-decoded: the path's UTF-8 bytes.
// '+' stays '+', and a '%' not followed by two hex digits stays as it is.
QByteArray decodeRequestPath(QByteArrayView target);

// The content between the first opening and the first closing marker of the pair in a decoded
// path, read as UTF-8; empty when either is missing or the closing marker starts before the
// opening one ends. Voice commands lose every space (U+0020); the other contents are kept as they
// are, untrimmed. The markers are ASCII, which no multi-byte sequence contains, so only the
// content is converted.
QString extractMarked(QByteArrayView path, MarkerPair pair);

// The text inside "<vokari>" … "</vokari>" on the clipboard; empty without the wrapper.
QString extractClipboardWrapper(QStringView text);

// Replaces every "<cmd>time</cmd>" by the Korean time with 오전/오후 and every "<cmd>today</cmd>" by
// the Korean date, both of the moment now. Only these two exact spellings are elements; anything
// else, "<cmd>weather</cmd>" or "<CMD>time</CMD>" among it, is left for the voice.
QString ExpandInlineCommands(const QString &text, const QDateTime &now);
