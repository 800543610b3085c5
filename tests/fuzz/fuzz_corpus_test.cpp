// The kept inputs of the fuzz targets (fuzz/corpus/<target>/) run through the same bodies as the
// libFuzzer executables on every build: an input that once found a fault stays fixed. A body
// aborts when its reader breaks a promise, and a sanitizer report ends the run, so either fails
// the test; the input is named on stderr before it runs.
#include "entries/fuzz_entries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <string>

namespace {

const QString CorpusFolder = QStringLiteral(VJ_FUZZ_CORPUS_DIR);

class FuzzCorpus : public testing::TestWithParam<TfuzzTarget> {};

TEST_P(FuzzCorpus, EveryKeptInputRunsCleanly) {
    const TfuzzTarget& target = GetParam();
    const QDir dir(CorpusFolder + QLatin1Char('/') + QString::fromLatin1(target.Name));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no kept inputs in " << dir.path().toStdString();
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "%s: %s\n", target.Name, qPrintable(name));
        EXPECT_EQ(target.Run(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size())),
                  0)
            << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(FuzzTargets().begin(), FuzzTargets().end()),
                         [](const testing::TestParamInfo<TfuzzTarget>& info) {
                             return std::string(info.param.Name);
                         });

// A corpus folder without a target would never run.
TEST(FuzzCorpusFolders, EachBelongsToATarget) {
    const QStringList folders = QDir(CorpusFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& folder : folders)
        EXPECT_NE(FindFuzzTarget(qPrintable(folder)), nullptr) << folder.toStdString();
}

}  // namespace
