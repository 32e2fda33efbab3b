/*
 * Checks a neural voice folder step by step before sherpa-onnx is given it: findModel picks the
 * .onnx file, checkTokens scans tokens.txt, readOnnxMetadata supplies the metadata keys, and the
 * model's front end decides whether espeak-ng-data or lexicon.txt must be found.
 * inspectNeuralModel stops at the first problem it meets and sets only error for it, so usable()
 * is the one test a caller makes. installedNeuralVoices runs the same inspection over each
 * subfolder of the voices folder and lists only the usable ones.
 */
#include "neuralmodel.h"

#include "appdir.h"
#include "onnxmetadata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// sherpa-onnx reads these without a default and ends the process when one is missing.
const QStringList RequiredKeys{u"sample_rate"_s, u"n_speakers"_s, u"language"_s, u"comment"_s};

// Where Debian's espeak-ng-data lies; sherpa-onnx's own phonemiser reads it as it reads the data
// that Piper voices ship.
const QStringList SystemEspeakData{u"/usr/lib/x86_64-linux-gnu/espeak-ng-data"_s,
                                   u"/usr/lib/aarch64-linux-gnu/espeak-ng-data"_s,
                                   u"/usr/share/espeak-ng-data"_s};

// A Piper voice name is returned lowered, so "en-US" gives "en-us"; otherwise a language name is
// mapped, so "Korean" gives "ko" and an unlisted "Italian" passes through as "italian". Both keys
// blank give an empty code, which inspectNeuralModel rejects.
QString espeakCode(const QHash<QString, QString> &metadata)
{
    // Piper models name the espeak-ng voice they were trained with; others give a language name.
    const QString voice = metadata.value(u"voice"_s).trimmed();
    if (!voice.isEmpty())
        return voice.toLower();
    static const QHash<QString, QString> names{
        {u"korean"_s, u"ko"_s}, {u"english"_s, u"en"_s}, {u"german"_s, u"de"_s}, {u"french"_s, u"fr"_s},
        {u"spanish"_s, u"es"_s}, {u"japanese"_s, u"ja"_s}, {u"chinese"_s, u"cmn"_s}};
    const QString language = metadata.value(u"language"_s).trimmed().toLower();
    return names.value(language, language);
}

// model.onnx wins even beside other .onnx files; otherwise exactly one .onnx file must be there,
// and with none or several the result is empty and *error says which case it was.
QString findModel(const QDir &dir, QString *error)
{
    if (dir.exists(u"model.onnx"_s))
        return dir.filePath(u"model.onnx"_s);
    const QStringList models = dir.entryList({u"*.onnx"_s}, QDir::Files);
    if (models.size() == 1)
        return dir.filePath(models.first());
    *error = models.isEmpty() ? u"no model: %1 has no .onnx file"_s.arg(dir.path())
                              : u"more than one .onnx file in %1 and none named model.onnx"_s.arg(dir.path());
    return {};
}

struct TokenCheck
{
    bool readable = false;
    int badLine = 0;          // the first line sherpa-onnx would end the process over, 1-based
    bool spaceToken = false;  // a line with the id alone: the token for a space
};

// sherpa-onnx reads "symbol id" per line and ends the process at a line with more fields.
TokenCheck checkTokens(const QString &tokens)
{
    TokenCheck check;
    QFile file(tokens);
    if (!file.open(QIODevice::ReadOnly))
        return check;
    check.readable = true;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        // simplified() trims and turns tabs and runs of spaces into one space, so "a  1" gives two
        // fields; an empty line gives one empty field, which counts neither as a bad line nor as
        // the space token.
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        // Only the first offending line is kept, but reading goes on so that spaceToken sees the
        // whole file.
        if (fields.size() > 2 && !check.badLine)
            check.badLine = number;
        // A line such as " 7" simplifies to "7", a single non-empty field: the id of the token for
        // a space.
        check.spaceToken = check.spaceToken || (fields.size() == 1 && !fields.first().isEmpty());
    }
    return check;
}

} // namespace

bool isModelFolder(const QString &voice)
{
    return voice.startsWith(u'/');
}

NeuralModel inspectNeuralModel(const QString &folder)
{
    NeuralModel model;
    // Absolute and cleaned, so the same folder always gives the same voice name, one that starts
    // with '/' as isModelFolder expects.
    model.folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QDir dir(model.folder);
    if (!QFileInfo(model.folder).isDir()) {
        model.error = u"no folder %1"_s.arg(model.folder);
        return model;
    }
    // On failure findModel has already set model.error, so usable() turns false and the inspection
    // stops here.
    model.model = findModel(dir, &model.error);
    if (!model.usable())
        return model;
    model.tokens = dir.filePath(u"tokens.txt"_s);
    const TokenCheck tokens = checkTokens(model.tokens);
    if (!tokens.readable) {
        model.error = u"no tokens.txt in %1"_s.arg(model.folder);
        return model;
    }
    if (tokens.badLine) {
        model.error = u"line %1 of tokens.txt in %2 is not \"symbol id\""_s.arg(tokens.badLine).arg(model.folder);
        return model;
    }

    const std::optional<QHash<QString, QString>> metadata = readOnnxMetadata(model.model, &model.error);
    if (!metadata)
        return model;
    QStringList missing;
    for (const QString &key : RequiredKeys)
        if (!metadata->contains(key))
            missing.append(key);
    if (!missing.isEmpty()) {
        model.error = u"the metadata of %1 lacks %2"_s.arg(QFileInfo(model.model).fileName(), missing.join(u", "_s));
        return model;
    }
    bool ok = false;
    model.sampleRate = metadata->value(u"sample_rate"_s).toInt(&ok);
    // The range also refuses rates that parse as integers but are no audio rate, such as "0"; a
    // value like "22050.0" already fails toInt.
    if (!ok || model.sampleRate < 8000 || model.sampleRate > 192000) {
        model.error = u"the metadata of %1 gives no usable sample_rate"_s.arg(QFileInfo(model.model).fileName());
        return model;
    }
    model.language = espeakCode(*metadata);
    if (model.language.isEmpty()) {
        model.error = u"the metadata of %1 names no language"_s.arg(QFileInfo(model.model).fileName());
        return model;
    }

    const QString comment = metadata->value(u"comment"_s);
    const bool characters = metadata->value(u"frontend"_s) == u"characters";
    const bool phonemes = comment.contains(u"piper") || comment.contains(u"coqui") || comment.contains(u"icefall");
    // A characters front end needs neither a lexicon nor espeak-ng-data, so it is usable here even
    // when its comment also names a phonemising family.
    if (characters)
        return model;
    if (phonemes) {
        // The folder's own espeak-ng-data is tried before the system paths, and a candidate counts
        // only if it holds phontab.
        QStringList candidates{dir.filePath(u"espeak-ng-data"_s)};
        candidates += SystemEspeakData;
        for (const QString &data : candidates) {
            if (QFileInfo::exists(data + u"/phontab"_s)) {
                model.dataDir = data;
                return model;
            }
        }
        model.error = u"no espeak-ng-data for the phonemes of %1 (install espeak-ng-data)"_s.arg(model.folder);
        return model;
    }
    // The remaining models look words up: they need lexicon.txt and a space token in tokens.txt,
    // and dataDir stays empty.
    model.lexicon = dir.filePath(u"lexicon.txt"_s);
    if (!QFileInfo(model.lexicon).isFile())
        model.error = u"no lexicon.txt in %1"_s.arg(model.folder);
    else if (!tokens.spaceToken)
        model.error = u"tokens.txt in %1 has no token for the space between words"_s.arg(model.folder);
    return model;
}

QString neuralVoicesFolder()
{
    return programFolder() + u"/voices"_s;
}

QList<VoiceInfo> installedNeuralVoices()
{
    QList<VoiceInfo> voices;
    const QDir dir(neuralVoicesFolder());
    // Subfolders in name order; an unusable one is passed over and its error is not reported.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const NeuralModel model = inspectNeuralModel(dir.filePath(name));
        if (model.usable())
            voices.append(VoiceInfo{model.folder, model.language,
                                    u"%1 (신경망, %2 Hz)"_s.arg(name).arg(model.sampleRate), model.sampleRate});
    }
    return voices;
}
