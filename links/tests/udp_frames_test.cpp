// The frame format the controllers and the tracking server fix: CRC, comma text and frame checks.

#include "links/udp_frames.h"

#include <gtest/gtest.h>
#include <string>

TEST(UdpFrames, CrcOfKnownTexts) {
    const struct {
        const char* text;
        const char* digits;
    } cases[] = {
        {"123456789", "BCDD"},
        {"", "0000"},
        {"MSGID=7,CMD=10", "AA49"},
        {"MSGID=7", "44E6"},
        {"MSGID=6,SYS=01,CMD=11", "531D"},
        {"MSGID=0,ERROR_CODE=3", "A9B2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crc_Digits(QString::fromLatin1(c.text)), QString::fromLatin1(c.digits)) << c.text;
}

TEST(UdpFrames, FramesAreBuiltByteForByte) {
    Tcommon_msg keepAlive;
    keepAlive.msg_number = 7;
    keepAlive.Msg_Fields = QStringList{"CMD=10"};
    keepAlive.Build_xmt_str();
    EXPECT_EQ(Frame_Bytes(keepAlive.Xmt_str), QByteArray("M:MSGID=7,CMD=10,CRC=AA49\r"));
    EXPECT_EQ(Frame_Bytes("A:" + With_Crc("MSGID=7")), QByteArray("A:MSGID=7,CRC=44E6\r"));
    EXPECT_EQ(Frame_Bytes("C:" + With_Crc("MSGID=6,SYS=01,CMD=11")),
              QByteArray("C:MSGID=6,SYS=01,CMD=11,CRC=531D\r"));
    EXPECT_EQ(Frame_Bytes("N:" + With_Crc("MSGID=0,ERROR_CODE=3")),
              QByteArray("N:MSGID=0,ERROR_CODE=3,CRC=A9B2\r"));
}

TEST(UdpFrames, ReceivedFrameChecks) {
    const struct {
        const char* body;
        int result;
        int number;
    } cases[] = {
        {"MSGID=7,CMD=10,CRC=AA49", kFrameGood, 7},
        {"msgid=7,cmd=10,crc=aa49", kFrameBadCrc, 0}, // names match in any case; the CRC covers the text
        {"MSGID=7,CRC=44E6", kFrameGood, 7},
        {"MSGID=7,CRC=AA49,CMD=10", kFrameBadCrc, 0}, // CRC not the last field
        {"MSGID=7,CMD=11,CRC=AA49", kFrameBadCrc, 0},
        {"MSGID=0,CMD=10,CRC=0000", kFrameMalformed, 0},
        {"CMD=10,CRC=AA49", kFrameMalformed, 0},
        {"MSGID=x,CMD=10,CRC=AA49", kFrameMalformed, 0},
        {"MSGID=7,CMD=10,CRC=ZZ49", kFrameMalformed, 0},
        {"MSGID=7,CMD=10,CRC=0xAA49", kFrameMalformed, 0},
        {"MSGID=7,CMD=10,CRC=", kFrameMalformed, 0},
        {"MSGID=7", kFrameMalformed, 0},
        {"", kFrameMalformed, 0},
    };
    for (const auto& c : cases) {
        QStringList fields{"untouched"};
        int number = -1;
        EXPECT_EQ(Check_Rcvd_Frame(QString::fromLatin1(c.body), fields, number), c.result) << c.body;
        if (c.result == kFrameGood) {
            EXPECT_EQ(number, c.number) << c.body;
            EXPECT_FALSE(Has_Field(fields, "CRC")) << c.body;
            EXPECT_EQ(Field_Value(fields, "MSGID").toInt(), c.number) << c.body;
        } else {
            EXPECT_EQ(number, -1) << c.body;
            EXPECT_EQ(fields, QStringList{"untouched"}) << c.body;
        }
    }
    // Connect frames need no MSGID above 0.
    QStringList fields;
    EXPECT_EQ(Check_Connect_Frame("MSGID=0,SYS=01,CMD=12,CRC=" + Crc_Digits("MSGID=0,SYS=01,CMD=12"), fields),
              kFrameGood);
    EXPECT_EQ(fields, (QStringList{"MSGID=0", "SYS=01", "CMD=12"}));
    EXPECT_EQ(Check_Connect_Frame("MSGID=6,SYS=01,CMD=11,CRC=531E", fields), kFrameBadCrc);
}

TEST(UdpFrames, CommaTextKeepsValuesWhole) {
    const QList<QStringList> lists = {
        {"CMD=21", "TRUCK=12 A", "MIX_DESC=B30, pump"},
        {"TR_MSG=say \"hello\"", "X="},
        {"A=tab\there", "B=1"},
        {""},
        {"A=1", "", "B=2"},
    };
    for (const QStringList& fields : lists)
        EXPECT_EQ(Comma_Text_Split(Comma_Text_Join(fields)), fields) << Comma_Text_Join(fields).toStdString();
    EXPECT_EQ(Comma_Text_Join({"MIX_DESC=B30, pump", "Q=\"x\""}),
              QString("\"MIX_DESC=B30, pump\",\"Q=\"\"x\"\"\""));
    EXPECT_EQ(Comma_Text_Join({""}), QString("\"\""));

    // What a peer may send: blanks end an unquoted field, a last comma adds an empty field.
    const struct {
        std::string text;
        QStringList fields;
    } reads[] = {
        {"  A=1,B=2", {"A=1", "B=2"}},   {"A=1 B=2", {"A=1", "B=2"}},           {"A=1,", {"A=1", ""}},
        {"\"A=x,y\",B", {"A=x,y", "B"}}, {std::string("A=1\0B=2", 7), {"A=1"}}, // the receive buffer's end
                                                                                // mark
    };
    for (const auto& r : reads)
        EXPECT_EQ(Comma_Text_Split(QString::fromLatin1(r.text.data(), qsizetype(r.text.size()))), r.fields)
            << r.text;
    EXPECT_EQ(Field_Value({"CMD=21", "X=a=b"}, "x"), QString("a=b"));
}

// A description in Hebrew goes out as "?" bytes while the CRC covers the characters: the frame is
// what every peer receives today, and one that checks the bytes refuses it.
TEST(UdpFrames, CharactersAbove127GoOutAsQuestionMarks) {
    Tcommon_msg load;
    load.msg_number = 3;
    const QString desc = QString::fromUtf8("בטון B30");
    load.Msg_Fields = QStringList{"CMD=21", "MIX_DESC=" + desc};
    load.Build_xmt_str();
    const QString body = "MSGID=3,CMD=21,\"MIX_DESC=" + desc + "\"";
    EXPECT_EQ(load.Xmt_str, "M:" + body + ",CRC=" + Crc_Digits(body));
    const QByteArray wire = Frame_Bytes(load.Xmt_str);
    EXPECT_TRUE(wire.startsWith("M:MSGID=3,CMD=21,\"MIX_DESC=???? B30\",CRC="));
    EXPECT_TRUE(wire.endsWith(Crc_Digits(body).toLatin1() + "\r"));
    // The CRC takes the low 8 bits of each character, not the "?" sent.
    EXPECT_NE(Crc_Digits(body), Crc_Digits(QString::fromLatin1(wire.mid(2, wire.indexOf(",CRC=") - 2))));
}
