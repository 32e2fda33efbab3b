#pragma once

#include <QString>
#include <QStringView>

// How a sender puts a message on the network channel: the URL of the request and its encoding.
// Vokari's relay and the workshop send through these, so every receiver meets the same bytes.

// "http://address:port/vokari=text=vokari", before encoding. Address and port are trimmed, the
// text is not.
QString buildMessageUrl(const QString &address, const QString &port, const QString &text);
// The same with other markers: "http://address:port/marker=text=marker" ("vokaricommand",
// "vokarivoice").
QString buildMarkedUrl(const QString &address, const QString &port, QStringView marker, const QString &text);

// The URL as it goes on the request line. Characters up to U+0020, from U+0080 on, and
// * < > # % " { } | \ ^ [ ] ` + ? become percent-escapes of their UTF-8 bytes with upper-case hex
// digits; everything else (letters, digits, '=', '/', ':' …) stays as it is. '?' and '#' are
// escaped as well, so a text holding them reaches the receiver whole instead of losing its
// closing marker to a query or fragment; every receiver decodes them back.
QString encodeUrl(QStringView url);
