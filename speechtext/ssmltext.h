#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// Rewrites the text between the tags of the SSML an engine is given and copies the tags as they
// are. Whether the text inside an element is rewritten is decided at its opening tag by inside(tag,
// outer), from whether the text around it is (outer); text outside every element is rewritten when
// outermost is. rewrite(out, text) appends the rewritten run of text to out.
QString rewriteSsmlText(QStringView ssml, bool outermost, const std::function<bool(QStringView, bool)> &inside,
                        const std::function<void(QString &, QStringView)> &rewrite);

// True for the opening tag of an element whose text is spelled out letter by letter
// (<say-as interpret-as="characters">): no word inside it is read or looked up as a word.
bool spellsCharacters(QStringView tag);
