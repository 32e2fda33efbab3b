/*
 * Finds the folder holding the sherpa-onnx C library and resolves the five functions the neural
 * engine calls. The first call to sherpaOnnx() does the search and the loading. Every later call
 * returns that same result, including its error text.
 */
#include "sherpaonnx.h"

#include "sharedlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr auto LibraryName = "libsherpa-onnx-c-api.so";

} // namespace

QString neuralRuntimeFolder()
{
    const QStringList candidates{QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../lib/vokari"_s),
                                 u"/usr/lib/vokari"_s};
    for (const QString &folder : candidates)
        if (QFileInfo::exists(folder + u'/' + QLatin1StringView(LibraryName)))
            return folder;
    return {};
}

const SherpaOnnx &sherpaOnnx()
{
    // A static local is built once, on the first call, with its start-up made thread-safe by the
    // language. It is never retried, so a missing runtime stays an error for the rest of the run.
    static const SherpaOnnx loaded = [] {
        SherpaOnnx api;
        const QString folder = neuralRuntimeFolder();
        if (folder.isEmpty()) {
            api.error = u"the neural voice runtime (%1) is not installed"_s.arg(QLatin1StringView(LibraryName));
            return api;
        }
        SharedLibrary library(QFile::encodeName(folder + u'/' + QLatin1StringView(LibraryName)).constData());
        // The && chain stops at the first missing symbol, so error() names that one, and the
        // pointers after it keep their nullptr defaults.
        const bool ok = library.resolve(api.CreateOfflineTts, "SherpaOnnxCreateOfflineTts")
                        && library.resolve(api.DestroyOfflineTts, "SherpaOnnxDestroyOfflineTts")
                        && library.resolve(api.OfflineTtsSampleRate, "SherpaOnnxOfflineTtsSampleRate")
                        && library.resolve(api.OfflineTtsGenerateWithConfig, "SherpaOnnxOfflineTtsGenerateWithConfig")
                        && library.resolve(api.DestroyOfflineTtsGeneratedAudio,
                                           "SherpaOnnxDestroyOfflineTtsGeneratedAudio");
        if (!ok)
            api.error = library.error();
        return api;
    }();
    return loaded;
}
