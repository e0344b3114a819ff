#include "tests/fuzz/CorpusReplay.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

// Every seed and every input the fuzzer once crashed on goes through the entry function on each
// ordinary test run; an entry function aborts on a fault, which fails the case.
namespace {

std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromUtf8(ReplayedCorpus())).entryList(QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

class CorpusReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusReplay, RunsCleanly)
{
    QFile file(QString::fromUtf8(ReplayedCorpus()) + '/' + QString::fromStdString(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam();
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(ReplayedEntry(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size())),
              0);
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusReplay, ::testing::ValuesIn(CorpusFiles()), CaseName);

} // namespace
