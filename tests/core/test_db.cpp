// The data-access objects on both kinds of database.

#include "common/backends.h"
#include "core/db.h"
#include "core/log.h"

#include <QStringList>

using hb::Value;
using hbtest::BothBackends;

namespace {

// Fixture that runs each test once per backend. SetUp gives every test an empty T_ROW, and the
// helpers below insert into it and read it back.
class DataAccess : public BothBackends {
protected:
    // The base SetUp must run first. When it skips the test, there is no database to create the
    // table in, so SetUp returns early.
    void SetUp() override
    {
        BothBackends::SetUp();
        if (IsSkipped())
            return;
        db().EXEC("CREATE TABLE T_ROW (ID INTEGER NOT NULL, FMR_ID INTEGER, NM VARCHAR(100), "
                  "WORK_DATE DATETIME, AMT DECIMAL(19,4), RT DOUBLE, QTY INTEGER, PRIMARY KEY (ID))");
    }
    // An empty date string binds NULL, not an empty text. fmr defaults to 1, which the DSUM and
    // FMR_ID=1 criteria below rely on to cover every inserted row.
    void insertRow(int id, const Value &nm, const QString &date = QString(), int fmr = 1)
    {
        db().EXEC("INSERT INTO T_ROW (ID, FMR_ID, NM, WORK_DATE) VALUES (?, ?, ?, ?)",
                  {Value(id), Value(fmr), nm, date.isEmpty() ? Value::null() : Value(date)});
    }
    // Reads the ID column of every row through a forward-only recordset, in the order the SQL
    // gives. The statement must therefore return a column named ID.
    QList<int> ids(const QString &sql)
    {
        QList<int> out;
        auto rs = db().GetFwdOnlyRst(sql);
        while (!rs->eof()) {
            out << rs->Fields("ID").toInt();
            rs->MoveNext();
        }
        return out;
    }
};

TEST_P(DataAccess, DomainFunctionsOnEmptyAndNullData)
{
    QStringList composed;
    // The hook is static and receives each statement a domain function composes. Capturing it here
    // shows that an empty criteria adds no WHERE clause.
    hb::DbObject::composedStatementHook = [&](const QString &s) { composed << s; };
    // MAX over no matching rows gives NULL rather than zero or an error.
    EXPECT_TRUE(db().DMax("ID", "T_ROW", "FMR_ID=9").isNull());
    EXPECT_EQ(db().DCount("*", "T_ROW", "").toInt(), 0);
    // Exactly two statements were composed, in call order: DMax first, then DCount.
    ASSERT_EQ(composed.size(), 2);
    EXPECT_EQ(composed.at(1), "SELECT COUNT(*) FROM T_ROW");
    EXPECT_EQ(composed.at(0), "SELECT MAX(ID) FROM T_ROW WHERE FMR_ID=9");

    insertRow(1, "a");
    insertRow(2, Value::null());
    insertRow(3, "b");
    // A missing row and a row whose NM is NULL both come back as null, so isNull alone cannot tell
    // them apart.
    EXPECT_TRUE(db().DLookup("NM", "T_ROW", "ID=99").isNull());
    EXPECT_TRUE(db().DLookup("NM", "T_ROW", "ID=2").isNull());
    EXPECT_EQ(db().DLookup("NM", "T_ROW", "ID=3"), Value("b"));
    // DJoin joins the values in the criteria's order with a space between them. Row 2's NULL adds
    // an empty piece, so "a", "" and "b" become "a  b" with two spaces.
    EXPECT_EQ(db().DJoin("NM", "T_ROW", "ID>0 ORDER BY ID"), Value("a  b"));
    EXPECT_TRUE(db().DJoin("NM", "T_ROW", "ID=99").isNull());
    // One matched NULL gives an empty text, while no matched row gives null.
    EXPECT_EQ(db().DJoin("NM", "T_ROW", "ID=2"), Value(""));
    EXPECT_EQ(db().DMax("ID", "T_ROW", "").toInt(), 3);
    EXPECT_EQ(db().DMin("ID", "T_ROW", "").toInt(), 1);
    // All three rows carry the default FMR_ID of 1, so the sum is 1+2+3 = 6.
    EXPECT_EQ(db().DSUM("ID", "T_ROW", "FMR_ID=1").toInt(), 6);
    // Counting a column skips its NULLs: three rows, one with NM NULL, gives 2, while "*" counts
    // every row.
    EXPECT_EQ(db().DCount("NM", "T_ROW", "").toInt(), 2);
    // The hook is static, so it is cleared before the captured list goes out of scope.
    hb::DbObject::composedStatementHook = nullptr;
}

TEST_P(DataAccess, DateLiteralsAndDeleteFormsWorkThroughEveryMember)
{
    // The three dates straddle 2024-05-01 by one day each way, so each comparison below picks a
    // different subset.
    insertRow(1, "x", "2024-05-01 00:00:00");
    insertRow(2, "y", "2024-04-30 00:00:00");
    insertRow(3, "z", "2024-05-02 00:00:00");
    // Dates between # marks are accepted with dashes and a time, or with slashes and no time.
    EXPECT_EQ(ids("SELECT ID FROM T_ROW WHERE WORK_DATE=#2024-05-01 00:00:00# ORDER BY ID"), QList<int>{1});
    // A slash date without a time means midnight, so <= includes ID 1 (exactly midnight) and ID 2
    // (the day before).
    EXPECT_EQ(ids("SELECT ID FROM T_ROW WHERE WORK_DATE<=#2024/05/01# ORDER BY ID"), (QList<int>{1, 2}));
    auto st = db().GetStaticRst("SELECT T_ROW.* FROM T_ROW WHERE WORK_DATE>=#2024/05/01# ORDER BY ID");
    EXPECT_EQ(st->RecordCount(), 2);
    // Strictly before 05-02 leaves IDs 1 and 2.
    EXPECT_EQ(db().DCount("*", "T_ROW", "WORK_DATE<#2024-05-02 00:00:00#").toInt(), 2);

    // EXEC returns the number of rows the statement changed.
    EXPECT_EQ(db().EXEC("UPDATE T_ROW SET NM='w' WHERE WORK_DATE=#2024/05/02#"), 1);
    // The "DELETE table.* FROM" form is accepted, here and with extra spaces on the next line.
    EXPECT_EQ(db().EXEC("DELETE T_ROW.* FROM T_ROW WHERE WORK_DATE=#2024-04-30 00:00:00#"), 1);
    EXPECT_EQ(db().EXEC("DELETE  T_ROW.*  FROM T_ROW  WHERE ID=3"), 1);
    EXPECT_EQ(ids("SELECT ID FROM T_ROW ORDER BY ID"), QList<int>{1});
    // A DELETE that matches nothing returns 0 rather than raising.
    EXPECT_EQ(db().EXEC("DELETE FROM T_ROW WHERE ID=99"), 0);
}

TEST_P(DataAccess, DatesKeepOneStoredForm)
{
    const QDateTime when(QDate(2024, 5, 1), QTime(13, 45, 7));
    // The date is bound as a QDateTime value, not written as a literal.
    db().EXEC("INSERT INTO T_ROW (ID, WORK_DATE) VALUES (?, ?)", {Value(1), Value(when)});
    // Editing an unrelated field rewrites the row. The stored date must keep the form that date
    // reads, literal comparisons and DMax all expect.
    auto rs = db().GetDynamicRst("SELECT T_ROW.* FROM T_ROW WHERE ID=1");
    rs->setField("NM", "edited");
    rs->Update();
    rs = db().GetFwdOnlyRst("SELECT T_ROW.* FROM T_ROW WHERE ID=1");
    ASSERT_TRUE(rs->Fields("WORK_DATE").isDate());
    EXPECT_EQ(rs->Fields("WORK_DATE").toDate(), when);
    EXPECT_EQ(db().DCount("*", "T_ROW", "WORK_DATE=#2024-05-01 13:45:07#").toInt(), 1);
    EXPECT_EQ(db().DMax("WORK_DATE", "T_ROW", "").toDate(), when);
    // A date bound from the calendar's day compares equal with a literal of that day.
    db().EXEC("INSERT INTO T_ROW (ID, WORK_DATE) VALUES (?, ?)", {Value(2), Value(QDate(2024, 5, 3))});
    // A date bound as a bare day, with no time, matches a slash literal of that day.
    EXPECT_EQ(db().DCount("*", "T_ROW", "WORK_DATE=#2024/05/03#").toInt(), 1);
}

TEST_P(DataAccess, AwkwardTextRoundTripsUnchanged)
{
    // The text holds a quote, #, * and %, backslashes and non-ASCII letters. Each must survive
    // both the recordset write and the bound INSERT without being treated as syntax.
    const QString nasty = QStringLiteral("O'Neil #1 *50% off* C:\\温室\\");
    // No row has ID 0, so the recordset starts at eof. AddNew then inserts through it.
    auto rs = db().GetDynamicRst("SELECT T_ROW.* FROM T_ROW WHERE ID=0");
    EXPECT_TRUE(rs->eof());
    rs->AddNew();
    rs->setField("ID", 1);
    rs->setField("NM", nasty);
    rs->Update();
    db().EXEC("INSERT INTO T_ROW (ID, NM) VALUES (?, ?)", {Value(2), Value(nasty)});
    EXPECT_EQ(db().DLookup("NM", "T_ROW", "ID=1"), Value(nasty));
    EXPECT_EQ(db().DLookup("NM", "T_ROW", "ID=2"), Value(nasty));

    // Inside a quoted literal, * and # are plain characters, not wildcards or date delimiters.
    db().EXEC("INSERT INTO T_ROW (ID, NM) VALUES (3, '*abc#1*')");
    EXPECT_EQ(db().DLookup("NM", "T_ROW", "ID=3"), Value("*abc#1*"));
    db().EXEC("INSERT INTO T_ROW (ID, NM) VALUES (4, '北部農協直売所')");
    // With LIKE, * matches any run of characters, so only row 4 contains the phrase.
    EXPECT_EQ(db().DCount("*", "T_ROW", "NM LIKE '*農協*'").toInt(), 1);
    EXPECT_EQ(db().DCount("*", "T_ROW", "NM LIKE '*abc#1*'").toInt(), 1);
    // With =, the * and # are compared literally and match row 3 exactly.
    EXPECT_EQ(db().DCount("*", "T_ROW", "NM = '*abc#1*'").toInt(), 1);
}

TEST_P(DataAccess, DivisionIsRealAndJoinUpdateKeepsUnmatchedRows)
{
    db().EXEC("CREATE TABLE T_UNIT (ID INTEGER NOT NULL, CHG_ID INTEGER, RT DOUBLE, PRIMARY KEY (ID))");
    db().EXEC("CREATE TABLE T_INT (ID INTEGER NOT NULL, N INTEGER, PRIMARY KEY (ID))");
    db().EXEC("INSERT INTO T_UNIT (ID, CHG_ID, RT) VALUES (2, 3, 1000)");
    db().EXEC("INSERT INTO T_INT (ID, N) VALUES (1, 1000)");
    // 1 divided by a column gives 0.001 for both a DOUBLE and an INTEGER column. An integer
    // division would truncate it to 0.
    EXPECT_DOUBLE_EQ(db().DLookup("1/RT", "T_UNIT", "ID=2").toDouble(), 0.001);
    EXPECT_DOUBLE_EQ(db().DLookup("1/N", "T_INT", "ID=1").toDouble(), 0.001);

    db().EXEC("CREATE TABLE T_USE (ID INTEGER NOT NULL, PUR_UNIT_ID INTEGER, DTL_UNIT_ID INTEGER, RT DOUBLE, PRIMARY KEY (ID))");
    db().EXEC("INSERT INTO T_USE (ID, PUR_UNIT_ID, DTL_UNIT_ID, RT) VALUES (1, 2, 3, NULL)");
    db().EXEC("INSERT INTO T_USE (ID, PUR_UNIT_ID, DTL_UNIT_ID, RT) VALUES (2, 4, 5, 7)");
    // The UPDATE has a join on two conditions and a table-qualified SET. Row 1 (2,3) matches unit
    // 2 with CHG_ID 3 and gets 1/1000. Row 2 (4,5) has no match and must keep 7.
    db().EXEC("UPDATE T_USE INNER JOIN T_UNIT ON (T_USE.PUR_UNIT_ID = T_UNIT.ID) AND (T_USE.DTL_UNIT_ID = T_UNIT.CHG_ID)  SET T_USE.RT = 1/ T_UNIT.RT");
    EXPECT_DOUBLE_EQ(db().DLookup("RT", "T_USE", "ID=1").toDouble(), 0.001);
    EXPECT_DOUBLE_EQ(db().DLookup("RT", "T_USE", "ID=2").toDouble(), 7.0);
    // A qualified column in SET also works without a join.
    db().EXEC("UPDATE T_USE  SET T_USE.RT=1 WHERE T_USE.PUR_UNIT_ID=4");
    EXPECT_DOUBLE_EQ(db().DLookup("RT", "T_USE", "ID=2").toDouble(), 1.0);
}

TEST_P(DataAccess, RecordsetsMoveSearchAndEdit)
{
    // Dates 05-01 to 05-05 follow the IDs, so ordering by WORK_DATE equals ordering by ID.
    for (int i = 1; i <= 5; ++i)
        insertRow(i, QStringLiteral("n%1").arg(i), QStringLiteral("2024-05-0%1 00:00:00").arg(i));
    QStringList logged;
    // Opening the static recordset logs exactly one entry, the statement as written.
    hb::setLogSink([&](const QString &s) { logged << s; });
    auto st = db().GetStaticRst("SELECT T_ROW.* FROM T_ROW ORDER BY WORK_DATE");
    hb::setLogSink(nullptr);
    ASSERT_EQ(logged, QStringList{"SELECT T_ROW.* FROM T_ROW ORDER BY WORK_DATE"});
    // Find moves to the first matching row at or after the current one.
    st->Find("WORK_DATE=#2024-05-03 00:00:00#");
    ASSERT_FALSE(st->eof());
    EXPECT_EQ(st->Fields("ID").toInt(), 3);
    st->Find("WORK_DATE=#2024-05-02 00:00:00#");  // searches forward only: not found
    EXPECT_TRUE(st->eof());
    // Returning to the first row lets the next Find reach ID 5 again.
    st->MoveFirst();
    st->Find("NM='n5'");
    EXPECT_EQ(st->Fields("ID").toInt(), 5);
    st->MovePrevious();
    EXPECT_EQ(st->Fields("ID").toInt(), 4);
    st->MoveLast();
    // Moving past the last row sets eof, and reading a field there raises.
    st->MoveNext();
    EXPECT_TRUE(st->eof());
    EXPECT_THROW(st->Fields("ID"), hb::HbError);

    // A forward-only recordset refuses both moving back and editing.
    auto fw = db().GetFwdOnlyRst("SELECT ID FROM T_ROW ORDER BY ID");
    fw->MoveNext();
    EXPECT_THROW(fw->MovePrevious(), hb::HbError);
    EXPECT_THROW(fw->setField("ID", 9), hb::HbError);

    // The cursor is moved to ID 2 and deleted, then moved back to ID 1, which is edited. Both
    // changes must reach the table.
    auto dyn = db().GetDynamicRst("SELECT T_ROW.* FROM T_ROW WHERE FMR_ID=1 ORDER BY ID");
    dyn->MoveNext();
    dyn->Delete();  // ID 2
    dyn->MoveFirst();
    // Four decimals are kept: 1234.5678 scaled by 10^4 is the 12345678 checked below.
    dyn->setField("AMT", hb::Currency::fromDouble(1234.5678));
    dyn->setField("NM", Value::null());
    dyn->Update();
    EXPECT_EQ(ids("SELECT ID FROM T_ROW ORDER BY ID"), (QList<int>{1, 3, 4, 5}));
    const Value amt = db().DLookup("AMT", "T_ROW", "ID=1");
    // A DECIMAL(19,4) column reads back as Currency, not as a double.
    ASSERT_EQ(amt.type(), Value::Type::Currency);
    EXPECT_EQ(amt.toCurrency().scaled, 12345678);
    EXPECT_TRUE(db().DLookup("NM", "T_ROW", "ID=1").isNull());

    // A table made anew with another key is edited by its new key.
    db().EXEC("DROP TABLE T_ROW");
    // NM is now the key and ID repeats across both rows.
    db().EXEC("CREATE TABLE T_ROW (ID INTEGER NOT NULL, NM VARCHAR(100) NOT NULL, PRIMARY KEY (NM))");
    db().EXEC("INSERT INTO T_ROW (ID, NM) VALUES (1, 'a'), (1, 'b')");
    dyn = db().GetDynamicRst("SELECT T_ROW.* FROM T_ROW ORDER BY NM");
    // The delete removes the first row in NM order, 'a'. If it targeted the row by ID, both rows
    // would go, and the lookup would not find 'b'.
    dyn->Delete();
    EXPECT_EQ(db().DLookup("NM", "T_ROW", "ID=1"), Value("b"));
}

TEST_P(DataAccess, RewritingARowWithTheSameValuesSucceeds)
{
    insertRow(1, "a");
    auto rs = db().GetDynamicRst("SELECT T_ROW.* FROM T_ROW WHERE ID=1");
    rs->setField("NM", "a");
    // Writing back a value equal to the stored one must not be taken as a failed update.
    EXPECT_NO_THROW(rs->Update());
    // EXEC counts the matched row as 1 even though no value changed.
    EXPECT_EQ(db().EXEC("UPDATE T_ROW SET NM='a' WHERE ID=1"), 1);
}

TEST_P(DataAccess, UpdateOfARowChangedElsewhereFailsLoudly)
{
    insertRow(1, "a");
    auto rs = db().GetDynamicRst("SELECT T_ROW.* FROM T_ROW WHERE ID=1");
    // A second connection to the same database deletes the row behind the open recordset.
    auto other = fresh().connect();
    other->EXEC("DELETE FROM T_ROW WHERE ID=1");
    rs->setField("NM", "b");
    // The recordset's write then finds no row and raises, rather than doing nothing.
    EXPECT_THROW(rs->Update(), hb::HbError);
}

TEST_P(DataAccess, RollbackLeavesTableAsItWasAndCommitKeeps)
{
    insertRow(1, "a");
    db().Begintrans();
    // A second Begintrans while one is open raises rather than nesting.
    EXPECT_THROW(db().Begintrans(), hb::HbError);  // never nested
    EXPECT_EQ(db().EXEC("UPDATE T_ROW SET NM='changed' WHERE ID=1"), 1);
    insertRow(2, "b");
    // The rollback undoes both the update and the insert made since Begintrans.
    db().RollbackTrans();
    EXPECT_EQ(db().DLookup("NM", "T_ROW", "ID=1"), Value("a"));
    EXPECT_EQ(db().DCount("*", "T_ROW", "").toInt(), 1);

    {
        // The outer scope begins the transaction, because none is open.
        hb::TransactionScope outer(db());
        insertRow(3, "c");
        {
            hb::TransactionScope joined(db());  // joins, does not commit on its own
            EXPECT_FALSE(joined.ownsTransaction());
            insertRow(4, "d");
            // A joined scope's commit does not end the outer transaction, as the next check shows.
            joined.commit();
        }
        EXPECT_TRUE(db().inTransaction());
    }  // not committed: rolled back
    // The outer scope ended without commit, so rows 3 and 4 were rolled back and only row 1
    // remains.
    EXPECT_EQ(db().DCount("*", "T_ROW", "").toInt(), 1);
    {
        hb::TransactionScope t(db());
        insertRow(5, "e");
        t.commit();
    }
    // A committed scope keeps row 5, giving rows 1 and 5.
    EXPECT_EQ(db().DCount("*", "T_ROW", "").toInt(), 2);
}

TEST_P(DataAccess, FailuresRaiseWithTheirDescription)
{
    try {
        db().EXEC("INSERT INTO NO_SUCH_TABLE (A) VALUES (1)");
        FAIL() << "no error raised";
    } catch (const hb::HbError &e) {
        // The failure carries a description, not just an exception type.
        EXPECT_FALSE(e.description().isEmpty());
    }
    insertRow(1, "a");
    EXPECT_THROW(insertRow(1, "dup"), hb::HbError);  // primary keys are enforced
    // A malformed date literal raises even in a SELECT passed to EXEC.
    EXPECT_THROW(db().EXEC("SELECT * FROM T_ROW WHERE WORK_DATE=#not a date#"), hb::HbError);
    // A read that fails on a later row raises: it is no shorter list.
    insertRow(2, "b");
    // -9223372036854775807-1 is the smallest 64-bit integer. It is written this way because its
    // positive form does not fit. ABS of it overflows on row 2 only, after row 1 has read fine, so
    // opening the recordset must raise rather than return one row.
    EXPECT_THROW(db().GetFwdOnlyRst("SELECT ABS(CASE WHEN ID=2 THEN -9223372036854775807-1 ELSE ID END) FROM T_ROW "
                                    "ORDER BY ID"),
                 hb::HbError);
}

TEST_P(DataAccess, TextThatLooksLikeADateReadsBackAsTyped)
{
    // A note typed as "2024-05-01 10:00:00" is text; only date columns and expressions over
    // them come back as dates.
    const QString typed = QStringLiteral("2024-05-01 10:00:00");
    // The same string goes into a text column and a date column.
    insertRow(1, Value(typed), typed);
    auto rs = db().GetFwdOnlyRst("SELECT NM, WORK_DATE FROM T_ROW WHERE ID=1");
    ASSERT_FALSE(rs->eof());
    EXPECT_TRUE(rs->Fields("NM").isString());
    EXPECT_EQ(rs->Fields("NM").displayText(), typed);
    EXPECT_TRUE(rs->Fields("WORK_DATE").isDate());
    EXPECT_EQ(db().DLookup("NM", "T_ROW", "ID=1").displayText(), typed);
    EXPECT_TRUE(db().DMax("WORK_DATE", "T_ROW", "").isDate());
    auto dyn = db().GetDynamicRst("SELECT T_ROW.* FROM T_ROW WHERE ID=1");
    // Editing AMT rewrites the whole row. NM must be written back as the same text, not converted
    // to a date.
    dyn->setField("AMT", hb::Currency::fromDouble(5));
    dyn->Update();
    EXPECT_EQ(db().DLookup("NM", "T_ROW", "ID=1").displayText(), typed);  // written back unchanged
}

// Each cell reads back as the database holds it, and a bound value means in a read what it
// means in a write, on every read path: a file is read through SQLite itself, or through the
// driver where the driver's SQLite is another than the program's; a server through the program's
// client, or through the driver where that client does not find the driver's session. A text
// is one statement, whatever its quoted texts hold and however it ends.
TEST_P(DataAccess, OddValuesReadAsStoredAndBindAsWritten)
{
    // Every kind of column appears once, so each cell below sets one column of its own row.
    db().EXEC("CREATE TABLE T_ODD (ID INTEGER NOT NULL, N BIGINT, R DOUBLE, A DECIMAL(19,4), D DATETIME, "
              "S VARCHAR(100), B BLOB, U INT UNSIGNED, UB BIGINT UNSIGNED, PRIMARY KEY (ID))");
    // column is the target, stored is the SQL literal inserted verbatim, and read is the value
    // expected back.
    struct Cell {
        const char *column, *stored;
        Value read;
    };
    // 9007199254740993 is 2^53+1, which a double cannot hold exactly, so it checks the read stays
    // a 64-bit integer. 4294967295 and 9223372036854775807 are the largest unsigned 32-bit and
    // signed 64-bit numbers. The last cell is the largest unsigned 64-bit number.
    const Cell cells[] = {
        {"N", "9007199254740993", Value(9007199254740993LL)},
        {"N", "NULL", Value::null()},
        {"R", "9.5", Value(9.5)},
        {"A", "1234.5678", Value(hb::Currency::fromScaled(12345678))},
        {"D", "'2024-05-01 13:45:07'", Value(QDateTime(QDate(2024, 5, 1), QTime(13, 45, 7)))},
        {"S", "''", Value("")},
        {"S", "'2024-05-01 10:00:00'", Value("2024-05-01 10:00:00")},
        {"S", "'\U0001F345トマト'", Value("\U0001F345トマト")},
        {"S", "'1; DELETE FROM T_ODD'", Value("1; DELETE FROM T_ODD")},
        {"B", "X'E38388E3839EE38388'", Value("トマト")},
        {"D", "'2024-05-01'", Value(QDateTime(QDate(2024, 5, 1), QTime(0, 0)))},
        {"S", "'2024/05/01'", Value("2024/05/01")},
        {"S", "'a;b'", Value("a;b")},
        {"U", "4294967295", Value(4294967295LL)},
        {"UB", "9223372036854775807", Value(9223372036854775807LL)},
        // Above the largest signed number a whole number is a real one, as a file holds it.
        {"UB", "18446744073709551615", Value(18446744073709551615.0)},
    };
    // Cell i becomes row ID i. The literals are spliced in unbound, so the texts containing
    // semicolons must stay inside their quotes.
    for (int i = 0; i < std::ssize(cells); ++i)
        EXPECT_NO_THROW(db().EXEC(QStringLiteral("INSERT INTO T_ODD (ID, %1) VALUES (%2, %3)")
                                      .arg(cells[i].column)
                                      .arg(i)
                                      .arg(cells[i].stored)))
            << cells[i].stored;
    // A trailing semicolon followed by spaces and a newline is still one statement.
    EXPECT_NO_THROW(db().EXEC("UPDATE T_ODD SET R = R WHERE ID = 2 ;\n "));
    std::vector<hb::DbObject *> readers{&db()};
    std::unique_ptr<hb::DirectDb> driverRead;
    // During this one connect, the hooks report a different SQLite and a server thread id of 0.
    // The new connection therefore reads through the driver. They are cleared right after so later
    // connects are unaffected.
    hb::DbObject::programSqliteSourceId = [] { return QStringLiteral("another SQLite"); };
    hb::DbObject::programServerThreadId = [](st_mysql *) { return 0ULL; };
    driverRead = fresh().connect();
    hb::DbObject::programSqliteSourceId = nullptr;
    hb::DbObject::programServerThreadId = nullptr;
    readers.push_back(driverRead.get());
    // The two readers take different read paths, which the loop below compares.
    EXPECT_TRUE(db().readsRowsDirectly());
    EXPECT_FALSE(driverRead->readsRowsDirectly());
    // Formats the type number and the display text, empty for null, so a match needs both kind and
    // content to agree.
    const auto shown = [](const Value &v) {
        return QStringLiteral("%1 %2").arg(int(v.type())).arg(v.isNull() ? QString() : v.displayText()).toStdString();
    };
    for (hb::DbObject *reader : readers) {
        SCOPED_TRACE(reader == &db() ? "the connection's own read" : "a driver running another client");
        for (int i = 0; i < std::ssize(cells); ++i) {
            // Bound and unbound: a server reads the two through different paths.
            auto rs = reader->GetFwdOnlyRst(QStringLiteral("SELECT %1 FROM T_ODD WHERE ID = ?").arg(cells[i].column),
                                            {Value(i)});
            EXPECT_EQ(shown(rs->Fields(0)), shown(cells[i].read)) << cells[i].stored;
            // The unbound form of the query.
            rs = reader->GetFwdOnlyRst(QStringLiteral("SELECT %1 FROM T_ODD WHERE ID = %2").arg(cells[i].column).arg(i));
            EXPECT_EQ(shown(rs->Fields(0)), shown(cells[i].read)) << cells[i].stored << " unbound";
        }
        // Counts rows for a condition with one bound value.
        const auto count = [&](const QString &where, const Value &bound) {
            return reader->GetFwdOnlyRst("SELECT COUNT(*) FROM T_ODD WHERE " + where, {bound})->Fields(0).toInt();
        };
        // A null QString binds as SQL NULL. = matches no row, and IS NULL holds for all 16 rows.
        EXPECT_EQ(count("S = ?", Value(QString())), 0);  // a null text is NULL, as a write stores it
        EXPECT_EQ(count("? IS NULL", Value(QString())), std::ssize(cells));
        EXPECT_EQ(count("? < 10", Value(9.5)), std::ssize(cells));  // a real binds as a number
        // Two statements in one text raise rather than running either.
        EXPECT_THROW(reader->GetFwdOnlyRst("SELECT ID FROM T_ODD; DELETE FROM T_ODD"), hb::HbError);
        // One statement, however it ends and whatever its quoted texts hold: its result, or its failure.
        const auto outcome = [](const std::function<Value()> &statement) {
            try {
                return statement().displayText().toStdString();
            } catch (const hb::HbError &e) {
                return e.description().toStdString();
            }
        };
        // The semicolons sit inside quotes and the text ends in spaces. It matches the 'a;b' and
        // '1; DELETE FROM T_ODD' cells, so the count is 2.
        const QString quotedSemicolons = "SELECT COUNT(*) FROM T_ODD WHERE S IN ('a;b', '1; DELETE FROM T_ODD');  ";
        EXPECT_EQ(outcome([&] { return reader->GetFwdOnlyRst(quotedSemicolons)->Fields(0); }), "2");
        EXPECT_EQ(outcome([&] { return Value(reader->EXEC("UPDATE T_ODD SET S = 'a;b' WHERE S = 'a;b' ; ")); }), "1");
        // The row count is unchanged, so no quoted DELETE text ever ran.
        EXPECT_EQ(db().DCount("*", "T_ODD", "").toInt(), std::ssize(cells));
    }
}

// A server reads a statement without bound values through its client directly and one with
// them through the driver: both give the same cells, of the same kinds.
TEST_P(DataAccess, ARowReadsTheSameWithOrWithoutBoundValues)
{
    // The rows hold edge values: 2147483647, the largest 32-bit integer; a 1900 date; -1.5e300; a
    // doubled quote; and NULLs in row 3.
    db().EXEC("INSERT INTO T_ROW (ID, FMR_ID, NM, WORK_DATE, AMT, RT, QTY) VALUES "
              "(1, 2147483647, '2024-05-01 10:00:00', #2024-05-01 13:45:07#, 12345.6789, 0.1, -7), "
              "(2, NULL, '', #1900-01-01#, -0.0001, -1.5e300, 0), "
              "(3, -2147483647, 'O''Neil 温室 🍅', NULL, NULL, NULL, NULL)");
    // The select mixes plain columns with aggregates, division, a cast to text, and ID*4294967296
    // (2^32). For ID 3 the last gives 12884901888, which needs 64 bits.
    const QString columns =
        "SELECT ID, FMR_ID, NM, WORK_DATE, AMT, RT, QTY, MAX(WORK_DATE) AS LAST_DAY, SUM(AMT) AS TOTAL, "
        "COUNT(*) AS N, QTY/3 AS THIRD, CAST(WORK_DATE AS CHAR) AS DAY_TEXT, ID*4294967296 AS BIG FROM T_ROW ";
    // The two statements differ only in whether 1 is bound. On a server each goes through its own
    // read path.
    auto unbound = db().GetFwdOnlyRst(columns + "WHERE ID>=1 GROUP BY ID, FMR_ID, NM, WORK_DATE, AMT, RT, QTY ORDER BY ID");
    auto bound = db().GetFwdOnlyRst(columns + "WHERE ID>=? GROUP BY ID, FMR_ID, NM, WORK_DATE, AMT, RT, QTY ORDER BY ID",
                                    {Value(1)});
    ASSERT_EQ(unbound->RecordCount(), 3);
    ASSERT_EQ(bound->RecordCount(), 3);
    ASSERT_EQ(unbound->FieldCount(), bound->FieldCount());
    // Both recordsets advance together, row for row.
    for (int row = 1; !unbound->eof(); unbound->MoveNext(), bound->MoveNext(), ++row) {
        for (int i = 0; i < unbound->FieldCount(); ++i) {
            const Value a = unbound->Fields(i), b = bound->Fields(i);
            EXPECT_EQ(unbound->FieldName(i), bound->FieldName(i));
            EXPECT_EQ(a.type(), b.type()) << "row " << row << " " << b.displayText().toStdString();
            EXPECT_EQ(a, b) << "row " << row << " " << unbound->FieldName(i).toStdString() << ": "
                            << a.displayText().toStdString() << " / " << b.displayText().toStdString();
        }
    }
    unbound = db().GetFwdOnlyRst("SELECT NM, WORK_DATE, AMT FROM T_ROW WHERE ID=1");
    EXPECT_TRUE(unbound->Fields("NM").isString()) << "a text that looks like a date stays text";
    EXPECT_TRUE(unbound->Fields("WORK_DATE").isDate());
    EXPECT_EQ(unbound->Fields("AMT"), Value(hb::Currency::fromDouble(12345.6789)));
    EXPECT_TRUE(db().GetFwdOnlyRst("SELECT ID FROM T_ROW WHERE ID=99")->eof());
    // Only the server backend runs this block.
    if (GetParam() == hbtest::Backend::MariaDb) {
        // A procedure's rows come with a further result: it is read too, and the connection goes on.
        db().EXEC("CREATE PROCEDURE P_ROWS() SELECT ID FROM T_ROW ORDER BY ID");
        // The procedure's rows are read. The further result that comes with them must also be
        // consumed, or the next statement would fail.
        EXPECT_EQ(db().GetFwdOnlyRst("CALL P_ROWS()")->RecordCount(), 3);
        EXPECT_NO_THROW(EXPECT_EQ(db().DCount("*", "T_ROW", "").toInt(), 3));
    }
}

TEST_P(DataAccess, ManyRowsLoad)
{
    // One transaction wraps all 40 multi-row inserts.
    db().Begintrans();
    for (int block = 0; block < 40; ++block) {
        QStringList values;
        for (int i = 1; i <= 1000; ++i)
            values << QStringLiteral("(%1, 1)").arg(block * 1000 + i);
        db().EXEC("INSERT INTO T_ROW (ID, FMR_ID) VALUES " + values.join(','));
    }
    db().CommitTrans();
    auto rs = db().GetFwdOnlyRst("SELECT ID FROM T_ROW");
    // A forward-only recordset reports the full count of 40000.
    EXPECT_EQ(rs->RecordCount(), 40000);
    EXPECT_EQ(db().DCount("*", "T_ROW", "").toLong(), 40000);
}

// Instantiates every DataAccess test for both backends.
HB_INSTANTIATE_BOTH_BACKENDS(DataAccess);

}  // namespace
