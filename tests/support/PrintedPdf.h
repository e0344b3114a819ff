#pragma once
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QString>
#include <QStringList>

// A PDF a test printed, read back with poppler's tools; a test first asks Readable() and skips
// without them.
struct TPrintedPdf {
    QString File;

    static bool Readable()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
    }
    // The text as pdftotext gives it with those options (-layout, -f 2 -l 2, -bbox).
    QString Text(QStringList options = {}) const
    {
        options << File << QStringLiteral("-");
        return Run(QStringLiteral("pdftotext"), options);
    }
    // The text of one page (from 1), its white space folded to single blanks.
    QString PageText(int page) const
    {
        return Text({QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                     QString::number(page)})
            .simplified();
    }
    // The document's title as its information dictionary holds it.
    QString Title() const
    {
        const QStringList lines = Run(QStringLiteral("pdfinfo"), {File}).split(QLatin1Char('\n'));
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("Title:")))
                return line.mid(6).trimmed();
        return {};
    }

private:
    static QString Run(const QString& program, const QStringList& arguments)
    {
        const TProgramRun run = RunProgram(QStandardPaths::findExecutable(program), arguments, 15000);
        EXPECT_TRUE(run.Ended) << program.toStdString() << " reading the printed PDF";
        return QString::fromUtf8(run.Output);
    }
};
