// Tag editing: the edit boxes over the tag labels, automatic capitals, and the save into both
// tags while the file plays on.

#include "app/main/frmmain.h"
#include "app/main/tagtext.h"
#include "platform/fso/error.h"

#include <QCoreApplication>

namespace tunvera::app::main {
namespace {

// Takes a tag edit from the Edit button to the Save button. Edit checks the drive, fills the boxes
// from the model's current tag and shows them. Save has the player let go of the file, lifts the
// read-only attribute, passes the box contents to the model for writing, sets the attribute and
// reopens the file at the same place. The model holds whether an edit is open, and Leave_Editing
// closes it. With chk_Allow checked, artist, album, year and genre are kept for the next edit.
const char* const kProgramSource = "Tunvera";

std::string Utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

QString frmMain::Auto_Capitals(const QString& t) const {
    return app::main::Auto_Capitals(t, chk_Auto_CAPS->isChecked());
}

// Rewrites the whole text, then puts the caret back. setText leaves it at the end, so without that
// a letter typed in mid-word would send the next one to the end of the box.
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
    // The first three characters are the drive's root: "C:\Music\a.mp3" gives "C:\". A drive that
    // is not ready is reported as such, even if it is also a CD-ROM or network drive.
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
    // Set only after the drive checks, so a refused drive leaves the model out of editing and the
    // next click checks again.
    Enable_Editing(true);
    // Filled from the tag the model read, as the labels show it.
    const auto& tag = model_.Current_Tag();
    // Artist, album and year are not filled here when chk_Allow is checked: Leave_Editing left
    // their text in the hidden boxes, so an artist typed for one file is already there for the
    // next.
    if (chk_Allow->isChecked()) {
        if (!Kept_Genre.isEmpty())
            combo_Gerne->setCurrentIndex(combo_Gerne->findText(Kept_Genre, Qt::MatchExactly));
    } else {
        text_Artist->setText(tag.artist);
        text_Album->setText(tag.album);
        text_Year->setText(tag.year);
    }
    const std::pair<QLineEdit*, QString> filled[] = {{text_Title, tag.title},
                                                     {text_Track, Track_Digits(tag.track)},
                                                     {text_Original_Artist, tag.originalArtist},
                                                     {Text_Original_Composer, tag.composer},
                                                     {text_Copyright, tag.copyright},
                                                     {Text_Encoded, tag.encodedBy},
                                                     {text_Link, tag.linkTo}};
    for (const auto& [box, text] : filled)
        box->setText(text);
    text_Comments->setPlainText(tag.comment);
    // Comes after the kept genre and wins over it; Kept_Genre stands only where the tag's genre
    // number has no name.
    if (const QString genre = Genre_Text(tag.genre); !genre.isEmpty())
        combo_Gerne->setCurrentIndex(combo_Gerne->findText(genre, Qt::MatchExactly));
    for (QWidget* box : std::initializer_list<QWidget*>{
             text_Artist, text_Album, text_Year, text_Title, text_Comments, text_Track, combo_Gerne,
             text_Original_Artist, Text_Original_Composer, text_Copyright, Text_Encoded, text_Link})
        box->show();
    text_Artist->setFocus();
}

void frmMain::Show_Save_Error(int number, const std::string& description,
                              const std::string& source) {
    services_.boxes.Show({"Tunvera", "MP3 file data save error " + std::to_string(number) + "\r\n" +
                                         description + "\r\nAt program location: " + source +
                                         "\r\n\r\nThis error is due to a corupption in the\r\n"
                                         "data storage area of the source file"});
}

// Failure comes in two ways, a false result or a thrown Error. Both end in a message and false, so
// the caller has nothing left to report.
bool frmMain::Change_Read_Only(const std::string& path, bool set) {
    try {
        if (set ? file_.Attributes_SET_Any(path, "R") : file_.Attributes_CLR_Any(path, "R"))
            return true;
        Show_Save_Error(70, "Permission denied", kProgramSource);
    } catch (const platform::fso::Error& error) {
        Show_Save_Error(error.Number(), error.Description(), kProgramSource);
    }
    return false;
}

// Reads the boxes as they stand, so it has to run before Leave_Editing empties them. The genre
// goes out as a number looked up by name, the track as plain text.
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
    // The artist, album and year boxes are hidden either way, but emptied only when chk_Allow is
    // off. Kept_Genre is stored for the next Edit click, which selects it again.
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
    // Events run only once the editing state is off, so a handler called from here finds the edit
    // closed.
    QCoreApplication::processEvents();
}

void frmMain::cmd_Save_MP3_Data_Click() {
    // The edit goes into the file it was opened on, whatever came in the meantime.
    const QString file = model_.Edited_File();
    // Returns the position that Reopen_At needs to let the file play on.
    const std::int32_t pos = model_.Release_File();
    const std::string path = Utf8(file);
    // Without the read-only attribute cleared nothing is written.
    bool written = Change_Read_Only(path, false);
    // Save_Tag lets events run through its second callback. With the poll and the timers held,
    // none of them fires in the middle of the write. The holds are counted, so this call needs its
    // one Resume_Timers, which is also reached after a caught Error.
    Suspend_Timers();
    if (written) {
        try {
            // An error told through the first callback is shown but leaves written true, so the
            // edit still closes; only a thrown Error keeps it open.
            model_.Save_Tag(Edited_Values(), {[this](const app::tagsave::SaveError& e) {
                                                  Show_Save_Error(e.number, e.description,
                                                                  e.source);
                                              },
                                              [] { QCoreApplication::processEvents(); }});
        } catch (const platform::fso::Error& error) {
            Show_Save_Error(error.Number(), error.Description(), kProgramSource);
            written = false;
        }
    }
    // Runs after a failed write too. The result is not needed, as a failure has already been
    // shown.
    Change_Read_Only(path, true);
    Resume_Timers();
    // The tag as now stored, and the file playing on from its place.
    const bool found = model_.Reopen_At(file, pos);
    QCoreApplication::processEvents();
    if (!found) return;
    if (!written) {
        // Nothing was written: the edits stay for another try, and Edit leaves them.
        model_.Enable_Edit(true);
        return;
    }
    // The tags were written; a read-only mark that could not be set back was reported above.
    Leave_Editing();
}

} // namespace tunvera::app::main
