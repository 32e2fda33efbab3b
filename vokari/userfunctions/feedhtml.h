#pragma once

#include <QString>
#include <QStringView>

// Feed descriptions are HTML written by strangers. These turn them into what is safe to show on
// the article page and to hand to the voice.

// Text for an HTML text or attribute: & < > " ' escaped.
QString escapeHtml(QStringView text);

// True for an absolute http or https address, judged after character references are resolved and
// blanks at the ends dropped, so "jav&#x61;script:" and " javascript:" are not taken for one.
bool isWebAddress(QStringView address);

// The fragment with its formatting (paragraphs, emphasis, lists, tables, images, links) kept and
// everything active removed: only allow-listed elements and attributes survive, scripts, styles,
// frames, objects and forms go (the first four with their content), links and image sources are
// kept only when they are web addresses, and every element left open is closed, so a description
// can never break out of the cell it is shown in.
QString sanitizeHtml(QStringView html);

// The fragment as words to speak: tags dropped (scripts and styles with their content), blocks and
// line breaks become a blank, character references resolved, runs of blanks made one.
QString htmlToPlainText(QStringView html);
