#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

int ZUR_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size);

// Every seed and every input the fuzzer once crashed on goes through the entry function on each
// ordinary test run; an entry function aborts on a fault, which fails the case.
namespace {

std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> names;
    for (const QString& name : QDir(QStringLiteral(ZUR_FUZZ_CORPUS)).entryList(QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

class CorpusReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusReplay, RunsCleanly)
{
    QFile file(QStringLiteral(ZUR_FUZZ_CORPUS) + '/' + QString::fromStdString(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam();
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(ZUR_FUZZ_ENTRY(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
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
