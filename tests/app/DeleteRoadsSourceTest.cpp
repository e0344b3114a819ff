// Every call in the program's windows, views and applications that sends a server table's delete
// passes the one confirming question, or is listed here with why it asks elsewhere or is no delete a
// user commands. The senders are found from the client library's code: each function named for a
// deletion that builds a delete request, or calls such a function.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// ZUR_SOURCE_ROOT must expand to a string literal, since QStringLiteral accepts nothing else.
// Every path in this test is built from this root or made relative to it.
const QString SourceRoot = QStringLiteral(ZUR_SOURCE_ROOT);

// The request codes of a server delete: a table record (and its form before protocol 128) and a
// parameter group.
const QStringList DeleteRequests = {QStringLiteral(R"(NewPayload\('t',\s*7\b)"),
                                    QStringLiteral(R"(NewPayload\('T',\s*8\b)"),
                                    QStringLiteral(R"(\{'P',\s*19\})")};
// Matched against the name without its class and anchored at its start, so DeleteUser counts as a
// deletion and mnuDeleteControlClick does not.
const QRegularExpression DeletionName(QStringLiteral("^(Delete|Remove|Erase)"));
// Folders relative to the source root, walked with their subfolders. The client folder is left out
// because it is where the senders themselves are defined; the test reads it separately.
const QStringList UserFacingFolders = {QStringLiteral("app"),      QStringLiteral("views"),
                                       QStringLiteral("apps"),     QStringLiteral("users"),
                                       QStringLiteral("defeditor"), QStringLiteral("devices"),
                                       QStringLiteral("reports"),  QStringLiteral("sessionui"),
                                       QStringLiteral("definitionsui"), QStringLiteral("main")};
// Matches a call of DeletionConfirmed or DeletionConfirmedText. It runs over text already stripped
// by CodeOnly, so naming the question in a comment or a string does not count as asking it.
const QRegularExpression ConfirmingRoad(QStringLiteral(R"(\bDeletionConfirmed(Text)?\s*\()"));

struct Function {
    QString name; // as defined: "TClass::Method" or "Helper"
    // Offset of the opening brace in SourceFile::text, and end is the offset of the matching
    // closing brace. The head with its name and parameters therefore lies outside the range.
    qsizetype begin = 0;
    qsizetype end = 0;
};

struct SourceFile {
    QString path; // relative to the source root
    // The offsets in functions, and those of the matches found later, index this stripped text and
    // not the file on disk. Line numbers agree with the file, columns do not.
    QString text; // without comments and string literals, lines kept
    std::vector<Function> functions;
};

// Comments and string literals give way to blanks (their lines kept), so that no brace, call or
// request code inside them counts; a character literal keeps a letter or digit only.
QString CodeOnly(const QString& source)
{
    QString out;
    out.reserve(source.size());
    const qsizetype n = source.size();
    qsizetype i = 0;
    // Copies just the newlines of a skipped range. The bound on n matters because the scan of a
    // literal that ends in a backslash can step past the end of the source.
    const auto keepLines = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (source[k] == QLatin1Char('\n'))
                out += QLatin1Char('\n');
    };
    while (i < n) {
        const QChar c = source[i];
        if (source.mid(i, 2) == QLatin1String("//")) {
            // Stops on the newline without consuming it; the next turn copies it as ordinary code,
            // which keeps the line count right.
            while (i < n && source[i] != QLatin1Char('\n'))
                ++i;
        } else if (source.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            // A comment that is never closed swallows the rest of the source.
            const qsizetype stop = end < 0 ? n : end + 2;
            keepLines(i, stop);
            i = stop;
        } else if (c == QLatin1Char('R') && source.mid(i, 2) == QLatin1String("R\"") &&
                   (i == 0 || !source[i - 1].isLetterOrNumber())) {
            // A raw string ends at its own delimiter, not at the next quote. For R"x(a "b" c)x"
            // the delimiter is x and the closing text sought is )x", so the quotes around b end
            // nothing. This has to be handled at the R, before the quote branch could see the
            // opening quote.
            const qsizetype open = source.indexOf(QLatin1Char('('), i);
            const QString closing = QLatin1Char(')') + source.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = source.indexOf(closing, open);
            const qsizetype stop = end < 0 ? n : end + closing.size();
            out += QLatin1String("\"\"");
            keepLines(i, stop);
            i = stop;
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && (i == 0 || !source[i - 1].isLetterOrNumber()))) {
            // Scans for the matching quote, stepping over a backslash together with the character
            // after it, so an escaped quote does not end the literal. An apostrophe after a letter
            // or digit never gets here: in 1'000 it is a digit separator and is copied as code.
            qsizetype j = i + 1;
            while (j < n && source[j] != c)
                j += source[j] == QLatin1Char('\\') ? 2 : 1;
            const QString body = source.mid(i + 1, j - i - 1);
            // A string leaves an empty pair of quotes behind, which is the form scopeHead expects
            // after extern. Character literals keep a letter or digit because DeleteRequests looks
            // for codes such as 't' and 'P'; '{' turns into 'x' and cannot upset the brace count.
            if (c == QLatin1Char('"'))
                out += QLatin1String("\"\"");
            else
                out += QLatin1Char('\'') + (body.size() == 1 && body[0].isLetterOrNumber() ? body : QStringLiteral("x")) +
                       QLatin1Char('\'');
            keepLines(i, j);
            i = j + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The function bodies of a file: a brace opened outside any function whose head ends in a
// parameter list; namespaces, classes and linkage blocks open no body.
std::vector<Function> FunctionsOf(const QString& text)
{
    // The part after the keyword may hold no parentheses, so a function that returns "struct T" is
    // not taken for a scope and falls through to functionHead.
    static const QRegularExpression scopeHead(
        QStringLiteral(R"((\b(namespace|class|struct|union|enum)\b[^()]*|extern\s*"")\s*$)"));
    // Captures the name in front of the parameter list. Parameters may hold one level of nested
    // parentheses, and text without parentheses, such as const or override, may follow the list.
    static const QRegularExpression functionHead(
        QStringLiteral(R"(([\w:~]+)\s*\((?:[^()]|\([^()]*\))*\)[^()]*$)"));
    struct Open {
        // Both flags stay false for a brace that is neither, such as a block within a body or an
        // initialiser at namespace level.
        bool scope;
        bool function;
        QString name;
        qsizetype at;
    };
    std::vector<Open> open;
    std::vector<Function> found;
    // Start of the text that may be the head of the next brace. It moves past every opening brace,
    // closing brace and semicolon, so a head never reaches back into the previous declaration.
    qsizetype headStart = 0;
    // True as soon as one open brace is not a scope. Methods written inside a class are therefore
    // found, while an if block, a lambda or a local class inside a body is not read as a function
    // of its own.
    const auto insideFunction = [&] {
        for (const Open& o : open)
            if (!o.scope)
                return true;
        return false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('{')) {
            Open o{false, false, {}, i};
            if (!insideFunction()) {
                const QString head = text.mid(headStart, i - headStart).trimmed();
                if (scopeHead.match(head).hasMatch()) {
                    o.scope = true;
                } else if (const QRegularExpressionMatch m = functionHead.match(head); m.hasMatch()) {
                    o.function = true;
                    o.name = m.captured(1);
                }
            }
            // Braces of every kind are pushed, so that each closing brace pops its own partner and
            // a function ends at the right one.
            open.push_back(o);
            headStart = i + 1;
        } else if (c == QLatin1Char('}')) {
            // A closing brace with no open partner is ignored. A function is recorded when it
            // closes, so the result is ordered by where bodies end, and a body that never closes
            // is not recorded.
            if (!open.empty()) {
                if (open.back().function)
                    found.push_back({open.back().name, open.back().at, i});
                open.pop_back();
            }
            headStart = i + 1;
        } else if (c == QLatin1Char(';')) {
            headStart = i + 1;
        }
    }
    return found;
}

// Reads the .cpp files alone, so code in headers is not searched. A file that cannot be opened is
// skipped, and a folder that does not exist adds nothing; the test's own assertions catch a walk
// that came back empty.
std::vector<SourceFile> SourcesUnder(const QStringList& folders)
{
    std::vector<SourceFile> files;
    for (const QString& folder : folders) {
        QDirIterator it(SourceRoot + QLatin1Char('/') + folder, {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            SourceFile source;
            // The relative form, such as "users/UsersInfoList.cpp", is what the entries of
            // ListedRoads are compared with.
            source.path = QDir(SourceRoot).relativeFilePath(file.fileName());
            source.text = CodeOnly(QString::fromUtf8(file.readAll()));
            source.functions = FunctionsOf(source.text);
            files.push_back(std::move(source));
        }
    }
    return files;
}

QString ShortName(const QString& name)
{
    // Without a colon lastIndexOf gives -1, so the cut starts at 0 and a free function keeps its
    // whole name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

QString CallOf(const std::set<QString>& names)
{
    // Group 1 of the pattern is the called name. The lookbehind refuses a name that is the tail of
    // a longer one, and the parenthesis refuses one that is its beginning: DeleteUser matches
    // neither BulkDeleteUser( nor DeleteUserTraces(. The set must not be empty, or the group would
    // match nothing at all in front of a parenthesis.
    QStringList alternatives(names.begin(), names.end());
    return QStringLiteral(R"((?<!\w)(%1)\s*\()").arg(alternatives.join(QLatin1Char('|')));
}

// The client's delete senders: functions named for a deletion that build a delete request, or
// call one that does.
std::set<QString> DeleteSenders(const std::vector<SourceFile>& client)
{
    std::set<QString> senders;
    // Hands every function body of the client to visit with its short name. Methods of different
    // classes that share a name therefore count as one sender.
    const auto bodies = [&](auto&& visit) {
        for (const SourceFile& file : client)
            for (const Function& f : file.functions)
                visit(ShortName(f.name), QStringView(file.text).mid(f.begin, f.end - f.begin));
    };
    // The first pass finds the functions that build a request themselves; the loop below adds
    // their callers.
    bodies([&](const QString& name, QStringView body) {
        for (const QString& request : DeleteRequests)
            if (DeletionName.match(name).hasMatch() && QRegularExpression(request).match(body).hasMatch())
                senders.insert(name);
    });
    // Repeats until a round adds nothing. The pattern is built before each round, so a round
    // climbs one level: if DeleteA builds the request, DeleteB calls DeleteA and DeleteC calls
    // DeleteB, the set grows 1, 2, 3 and the next round ends it. With no first sender the loop is
    // not entered, so CallOf never gets an empty set here.
    for (std::size_t before = 0; before != senders.size();) {
        before = senders.size();
        const QRegularExpression calls(CallOf(senders));
        bodies([&](const QString& name, QStringView body) {
            if (DeletionName.match(name).hasMatch() && calls.match(body).hasMatch())
                senders.insert(name);
        });
    }
    return senders;
}

const Function* Enclosing(const SourceFile& file, qsizetype at)
{
    // Stays null when the position is in no recorded body, as for a function's own head, which
    // lies before its opening brace.
    const Function* inner = nullptr;
    for (const Function& f : file.functions)
        if (f.begin < at && at < f.end && (!inner || f.end - f.begin < inner->end - inner->begin))
            inner = &f;
    return inner;
}

bool Asks(const SourceFile& file, const Function& f, qsizetype before)
{
    // The question must stand in the text between the opening brace and the given position, so one
    // that comes after the delete does not count. Passing the function's end searches the whole
    // body.
    return ConfirmingRoad.match(QStringView(file.text).mid(f.begin, before - f.begin)).hasMatch();
}

// A call that does not ask in its own function: where the question is asked instead (each of
// these functions must call the confirming road), or, with none, why it is no user's delete.
struct Listed {
    const char* file;
    // Written with its class, as Function::name holds it, and compared exactly. One entry covers
    // all the sender calls within that function.
    const char* function;
    // Every place named here must ask, not just one of them. When the list is empty, the reason in
    // why stands alone.
    std::vector<std::pair<const char*, const char*>> askedIn;
    const char* why;
};

// The list is held to the code from both sides: a call that neither asks nor appears here fails
// the test, and so does an entry that no such call needs any more.
const std::vector<Listed> ListedRoads = {
    {"app/explorer/NodeNodeBase.cpp", "TNodeNodeBase::Delete",
     {{"app/explorer/NodeRecordClasses.cpp", "TNodeNodeFolder::Delete"},
      {"app/explorer/NodeRecordClasses.cpp", "TNodeForm::Delete"},
      {"app/explorer/NodeRecordClasses.cpp", "DeleteAfterAsking"}},
     "the tree's delete of a folder, form, report or export definition: each kind asks first"},
    {"app/explorer/NodeRecordClasses.cpp", "CreateDefinition", {},
     "takes back the node a new definition's wizard made when its page could not fill it"},
    {"views/desktop/FormDesktopPanels.cpp", "TfrmDesktop::RemoveView", {},
     "a closing view drops the temporary panels it placed on its form"},
    {"views/desktop/FormDesktopPanels.cpp", "TfrmDesktop::ClosePanel", {},
     "a panel closed by its close button leaves the desktop's layout; no value goes"},
    {"views/synoptic/FrameVisualUndo.cpp", "TFrameVisual::mnuDeleteControlClick", {},
     "the picture editor's delete is undone by its Undo, which stores the control again"},
    {"views/synoptic/FrameVisualUndo.cpp", "TFrameVisual::UndoEntry", {}, "Undo takes back a control it placed"},
    {"views/synoptic/FrameVisualUndo.cpp", "TFrameVisual::UndoDeletion", {}, "Undo takes back a control it placed"},
    {"views/table/FrameViewTable2.cpp", "TFrameViewTable2::GroupsListChanged", {},
     "a column whose group the server no longer holds goes from a form of this session only"},
    {"apps/holidays/HolidayRows.cpp", "THolidayRows::Commit", {},
     "a holiday's delete marks it (struck through; the same key takes the mark back) and the user's "
     "store of the list sends it"},
    {"users/UsersInfoList.cpp", "TUsersInfoList::DeleteItem",
     {{"users/FormUserMgrCommands.cpp", "TfrmUserMgr::ConfirmUserDelete"}},
     "every road of a user's delete (key, menu) asks through the list's question"},
    {"users/GroupsInfoList.cpp", "TGroupsInfoList::DeleteItem",
     {{"users/FormUserMgrCommands.cpp", "TfrmUserMgr::ConfirmGroupDelete"}},
     "every road of a group's delete asks through the list's question"},
    {"users/FormUserMgrCommands.cpp", "TfrmUserMgr::RemoveSubjectTraces",
     {{"users/FormUserMgrCommands.cpp", "TfrmUserMgr::ConfirmUserDelete"},
      {"users/FormUserMgrCommands.cpp", "TfrmUserMgr::ConfirmGroupDelete"}},
     "the access rules of a user or group the server deleted once asked"},
    {"users/SystemTableInfoList.cpp", "TSystemTableInfoList::DeleteItem",
     {{"users/SystemTableInfoList.cpp", "TSystemTableInfoList::ConfirmDelete"}},
     "a system table's row, asked by the list before it sends"},
    {"users/SystemTableInfoList.cpp", "TConnectionsInfoList::DeleteOnServer",
     {{"users/SystemTableInfoList.cpp", "TSystemTableInfoList::ConfirmDelete"}}, "called by DeleteItem alone"},
    {"users/SystemTableInfoList.cpp", "TParMetaDataInfoList::DeleteOnServer",
     {{"users/SystemTableInfoList.cpp", "TSystemTableInfoList::ConfirmDelete"}}, "called by DeleteItem alone"},
    {"users/SystemTableInfoList.cpp", "TSitesInfoList::DeleteOnServer",
     {{"users/SystemTableInfoList.cpp", "TSystemTableInfoList::ConfirmDelete"}}, "called by DeleteItem alone"},
    {"users/SystemTableInfoList.cpp", "TSrvNamedRefsInfoList::DeleteOnServer",
     {{"users/SystemTableInfoList.cpp", "TSystemTableInfoList::ConfirmDelete"}}, "called by DeleteItem alone"},
    {"devices/ScadaGroupsInfoList.cpp", "TScadaGroupsInfoList::DeleteItem",
     {{"devices/FrameDeviceAppSetup.cpp", "TfrmDeviceAppSetup::ConfirmGroupDelete"}},
     "a device's group, asked through the list's question on every road"},
    {"reports/wizards/WizardNewExportForm.cpp", "TwizNewExportForm::SaveDefinition", {},
     "storing an edited export definition replaces the rows it no longer has"},
};

struct Found {
    // Points into the windows vector of the test, which must not change while the found calls are
    // in use.
    const SourceFile* file;
    const Function* function;
    qsizetype at;
    QString sender;
};

} // namespace

TEST(DeleteRoadsSource, EveryServerDeleteOfTheWindowsPassesTheConfirmingRoadOrIsListedWithWhy)
{
    const std::vector<SourceFile> client = SourcesUnder({QStringLiteral("client")});
    ASSERT_FALSE(client.empty()) << "the client sources under " << SourceRoot.toStdString();
    const std::set<QString> senders = DeleteSenders(client);
    // Known senders prove that the discovery works. If the request patterns stopped matching the
    // client's code, the set would shrink and the walk below would quietly look for fewer calls.
    for (const char* known : {"DeleteOnServer", "DeleteRecord", "DeleteUser", "DeleteGroup", "DeleteParameter"})
        EXPECT_TRUE(senders.count(QString::fromLatin1(known))) << known << " found as a delete sender";

    const std::vector<SourceFile> windows = SourcesUnder(UserFacingFolders);
    const QRegularExpression calls(CallOf(senders));
    std::vector<Found> found;
    for (const SourceFile& file : windows)
        for (auto it = calls.globalMatch(file.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Outside every body a name is declared or defined, not called.
            if (const Function* f = Enclosing(file, m.capturedStart(1)))
                found.push_back({&file, f, m.capturedStart(1), m.captured(1)});
        }
    // With hardly any calls found, the loop below would have almost nothing to judge, so the test
    // stops here.
    ASSERT_GT(found.size(), 10u) << "the walk finds the windows' deletes";

    const auto fileNamed = [&](const QString& path) -> const SourceFile* {
        for (const SourceFile& f : windows)
            if (f.path == path)
                return &f;
        return nullptr;
    };
    const auto functionNamed = [](const SourceFile& file, const QString& name) -> const Function* {
        for (const Function& f : file.functions)
            if (f.name == name)
                return &f;
        return nullptr;
    };
    std::set<const Listed*> used;
    for (const Found& f : found) {
        const int line = static_cast<int>(QStringView(f.file->text).left(f.at).count(QLatin1Char('\n'))) + 1;
        const QString where =
            QStringLiteral("%1:%2 %3 calls %4").arg(f.file->path).arg(line).arg(f.function->name, f.sender);
        // A function that asks for itself needs no entry. If it still has one, the entry is never
        // marked as used and the last loop reports it.
        if (Asks(*f.file, *f.function, f.at))
            continue;
        const Listed* listed = nullptr;
        for (const Listed& l : ListedRoads)
            if (f.file->path == QLatin1String(l.file) && f.function->name == QLatin1String(l.function))
                listed = &l;
        if (!listed) {
            ADD_FAILURE() << where.toStdString() << ": a server delete that asks nothing and is not listed";
            continue;
        }
        // Marked before its askedIn places are checked, so a place that no longer asks is reported
        // for that reason and not also as an unused entry.
        used.insert(listed);
        for (const auto& [askingFile, asking] : listed->askedIn) {
            const SourceFile* file = fileNamed(QString::fromLatin1(askingFile));
            // A renamed file or function gives null here, and the expectation below then fails
            // without reading through the pointer.
            const Function* question = file ? functionNamed(*file, QString::fromLatin1(asking)) : nullptr;
            EXPECT_TRUE(question && Asks(*file, *question, question->end))
                << where.toStdString() << ": asked in " << asking << ", which must call the confirming road";
        }
    }
    for (const Listed& l : ListedRoads)
        EXPECT_TRUE(used.count(&l)) << l.file << " " << l.function << " is listed but sends no delete any more";
}

// The walk's own reading of the code: literals and comments hide what they hold, and a call is
// placed in the function it stands in.
TEST(DeleteRoadsSource, TheWalkPlacesACallInItsFunctionAndSeesNoneInTextOrComments)
{
    // The sample names DeleteRecord four times: in a comment, in a string that also holds an
    // unmatched brace, inside an if block and in an inline method. The '{' literal would also
    // unbalance the count if it were kept.
    const QString code = CodeOnly(QStringLiteral(
        "namespace {\nint Helper(int a) { return a; }\n}\n"
        "bool TList::Drop(int id)\n{\n    // DeleteRecord(id) in a comment\n"
        "    const char* text = \"DeleteRecord(x) {\";\n    if (id) {\n        return DeleteRecord(id);\n    }\n"
        "    return '{' == 0;\n}\nstruct T { void Inline() { DeleteRecord(1); } };\n"));
    const std::vector<Function> functions = FunctionsOf(code);
    // Three bodies, in the order they close. The namespace and the struct open scopes, and the if
    // block belongs to Drop.
    ASSERT_EQ(functions.size(), 3u);
    EXPECT_EQ(functions[0].name, QStringLiteral("Helper"));
    EXPECT_EQ(functions[1].name, QStringLiteral("TList::Drop"));
    EXPECT_EQ(functions[2].name, QStringLiteral("Inline"));
    const QRegularExpression calls(CallOf({QStringLiteral("DeleteRecord")}));
    std::vector<QString> placed;
    SourceFile file{QString(), code, functions};
    for (auto it = calls.globalMatch(code); it.hasNext();) {
        const Function* f = Enclosing(file, it.next().capturedStart(1));
        placed.push_back(f ? f->name : QString());
    }
    // Two of the four mentions remain, and the call inside the if block is placed in TList::Drop
    // as a whole.
    EXPECT_EQ(placed, (std::vector<QString>{QStringLiteral("TList::Drop"), QStringLiteral("Inline")}));
}
