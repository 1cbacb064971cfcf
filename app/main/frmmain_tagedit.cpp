// Tag editing: the edit boxes over the tag labels, automatic capitals, and the save into both
// tags while the file plays on.

#include "app/fs/hostpath.h"
#include "app/main/frmmain.h"
#include "app/main/tagtext.h"
#include "platform/fso/error.h"

#include <QCoreApplication>

namespace tunvera::app::main {
namespace {

const char* const kProgramSource = "Tunvera";

std::string Utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

QString frmMain::Auto_Capitals(const QString& t) const {
    return app::main::Auto_Capitals(t, chk_Auto_CAPS->isChecked());
}

void frmMain::Text_Change(QLineEdit* box) {
    const int cursor = box->cursorPosition();
    // Painting waits until the rewrite has settled.
    box->setUpdatesEnabled(false);
    box->setText(Auto_Capitals(box->text()));
    box->setCursorPosition(box->text().size());
    box->setCursorPosition(cursor);
    box->setUpdatesEnabled(true);
}

void frmMain::Enable_Editing(bool editing) {
    model_.Set_Editing(editing);
}

void frmMain::cmd_Edit_MP3_Tag_Click() {
    if (model_.Editing()) {
        // Only after a save that could write nothing: the way back without saving.
        Leave_Editing();
        return;
    }
    const std::string d = Utf8(model_.Current_File().left(3));
    const bool ready = drive_.Is_Ready(d);
    const bool cdRom = drive_.Is_CD_ROM_DRIVE(d);
    const bool network = drive_.Is_Network_Drive(d);
    if (!ready) {
        services_.boxes.Show({"DRIVE IS NOT READY", "Drive: " + d + " is not ready"});
        return;
    }
    if (cdRom || network) {
        services_.boxes.Show(
            {"UN-ABLE TO DO UPDATE TO A CD-ROM OR NETWORK DRIVE",
             "Not able to do MP3 tag info update to a CD-Rom Drive or Network Drive"});
        return;
    }
    Enable_Editing(true);
    if (chk_Allow->isChecked()) {
        if (!Kept_Genre.isEmpty())
            combo_Gerne->setCurrentIndex(combo_Gerne->findText(Kept_Genre, Qt::MatchExactly));
    } else {
        text_Artist->setText(label_Artist->text());
        text_Album->setText(label_Album->text());
        text_Year->setText(label_Year->text());
    }
    const std::pair<QLineEdit*, QLabel*> filled[] = {{text_Title, label_Title},
                                                     {text_Track, label_Track},
                                                     {text_Original_Artist, label_OriginalArtist},
                                                     {Text_Original_Composer, label_Composer},
                                                     {text_Copyright, label_Copyright},
                                                     {Text_Encoded, label_EncodedBy},
                                                     {text_Link, label_LinkTo}};
    for (const auto& [box, label] : filled)
        box->setText(label->text());
    text_Comments->setPlainText(label_Comment->text());
    if (!label_Genre->text().isEmpty())
        combo_Gerne->setCurrentIndex(combo_Gerne->findText(label_Genre->text(), Qt::MatchExactly));
    for (QWidget* box : std::initializer_list<QWidget*>{
             text_Artist, text_Album, text_Year, text_Title, text_Comments, text_Track, combo_Gerne,
             text_Original_Artist, Text_Original_Composer, text_Copyright, Text_Encoded, text_Link})
        box->show();
    text_Artist->setFocus();
}

void frmMain::Show_Save_Error(int number, const std::string& description, const std::string& source) {
    services_.boxes.Show({"Tunvera", "MP3 file data save error " + std::to_string(number) + "\r\n" +
                                         description + "\r\nAt program location: " + source +
                                         "\r\n\r\nThis error is due to a corupption in the\r\n"
                                         "data storage area of the source file"});
}

bool frmMain::Change_Read_Only(const std::string& path, bool set) {
    try {
        if (set ? file_.Attributes_SET_Any(path, "R") : file_.Attributes_CLR_Any(path, "R"))
            return true;
        Show_Save_Error(70, "Permission denied", kProgramSource);
    } catch (const platform::fso::Error& error) {
        Show_Save_Error(error.number(), error.description(), kProgramSource);
    }
    return false;
}

app::tagsave::TagValues frmMain::Edited_Values() const {
    app::tagsave::TagValues values;
    values.artist = Utf8(text_Artist->text());
    values.title = Utf8(text_Title->text());
    values.album = Utf8(text_Album->text());
    values.year = Utf8(text_Year->text());
    values.track = Utf8(text_Track->text());
    values.comment = Utf8(text_Comments->toPlainText());
    values.genre = Find_Genre_Number(combo_Gerne->currentText());
    values.originalArtist = Utf8(text_Original_Artist->text());
    values.composer = Utf8(Text_Original_Composer->text());
    values.copyright = Utf8(text_Copyright->text());
    values.encodedBy = Utf8(Text_Encoded->text());
    values.linkTo = Utf8(text_Link->text());
    return values;
}

void frmMain::Leave_Editing() {
    combo_Gerne->hide();
    if (chk_Allow->isChecked()) {
        Kept_Genre = combo_Gerne->currentText();
    } else {
        for (QLineEdit* box : {text_Artist, text_Album, text_Year})
            box->setText("");
    }
    for (QLineEdit* box : {text_Artist, text_Album, text_Year})
        box->hide();
    for (QLineEdit* box : {text_Title, text_Track, text_Original_Artist, Text_Original_Composer,
                           text_Copyright, Text_Encoded, text_Link}) {
        box->hide();
        box->setText("");
    }
    text_Comments->hide();
    text_Comments->setPlainText("");
    Enable_Editing(false);
    QCoreApplication::processEvents();
}

void frmMain::cmd_Save_MP3_Data_Click() {
    // The edit goes into the file it was opened on, whatever came in the meantime.
    const QString file = model_.Edited_File();
    const std::int32_t pos = model_.Release_File();
    const std::string path = Utf8(file);
    // Without the read-only attribute cleared nothing is written.
    bool written = Change_Read_Only(path, false);
    Suspend_Timers();
    if (written) {
        try {
            const std::string host = fs::Host_Path(path);
            const auto v1 = cMP3Tags1.cID3v1();
            const auto v2 = cMP3Tags1.cID3v2();
            app::tagsave::Save_Tags(v1.get(), v2.get(), host, Edited_Values(),
                                    {[this](const app::tagsave::SaveError& e) {
                                         Show_Save_Error(e.number, e.description, e.source);
                                     },
                                     [] { QCoreApplication::processEvents(); }});
        } catch (const platform::fso::Error& error) {
            Show_Save_Error(error.number(), error.description(), kProgramSource);
            written = false;
        }
    }
    Change_Read_Only(path, true);
    Resume_Timers();
    QCoreApplication::processEvents();
    const auto tag = Show_Tag(file);
    model_.Reopen_At(file, pos, tag);
    QCoreApplication::processEvents();
    if (!tag) {
        model_.Set_Current_File("");
        return;
    }
    if (!written) {
        // Nothing was written: the edits stay for another try, and Edit leaves them.
        model_.Enable_Edit(true);
        return;
    }
    // The tags were written; a read-only mark that could not be set back was reported above.
    Leave_Editing();
}

} // namespace tunvera::app::main
