// Tag display: the existence check and the ID3v2 tag of the file about to play, the genre
// names, and the network marker.

#include "app/fs/hostpath.h"
#include "app/main/frmmain.h"
#include "app/main/tagtext.h"

#include <QCoreApplication>
#include <algorithm>

namespace tunvera::app::main {

// Saves which timers run and then stops them, for Resume_Timers to bring back. There is one set of
// saved states, so calls can't be nested: a second call before the resume would record everything
// as off.
void frmMain::Suspend_Timers() {
    // Timer2 is saved by its flag and not by isActive, because Set_Timer2 can leave the timer
    // stopped while the flag is on.
    savedTimers_ = {model_.Polling(), timer2On_, Timer3->isActive(), Timer5->isActive()};
    model_.Set_Polling(false);
    for (QTimer* timer : {Timer3, Timer5})
        timer->stop();
    Set_Timer2(false);
    QCoreApplication::processEvents();
}

// Restores each timer to its saved state, so one that was stopped before the suspend stays
// stopped.
void frmMain::Resume_Timers() {
    const auto resume = [](QTimer* timer, bool on) { on ? timer->start() : timer->stop(); };
    model_.Set_Polling(savedTimers_.poll);
    Set_Timer2(savedTimers_.timer2);
    resume(Timer3, savedTimers_.timer3);
    resume(Timer5, savedTimers_.timer5);
    QCoreApplication::processEvents();
}

void frmMain::Clear_Tag() {
    Clear_Tag_Labels();
}

void frmMain::Clear_Tag_Labels() {
    for (QLabel* label : {label_Artist, label_Title, label_Album, label_Year, label_Track,
                          label_Comment, label_Genre, label_OriginalArtist, label_Composer,
                          label_Copyright, label_EncodedBy, label_LinkTo})
        label->setText("");
}

// Names the file in Current_File, which Show_Tag must have set before. It is also shown for a file
// that exists but can't be read.
void frmMain::Show_Missing_File() {
    services_.boxes.Show({"ERROR: can not locate source file",
                          "An error has ocurred finding a sorce MP3 file\r\n"
                          "This error can occur when the source file\r\n"
                          "has been 'moved' to another location, or\r\n"
                          "has been 'deleted' from the location, or\r\n"
                          "has been 'renamed'.\r\n\r\n"
                          "PLAYLIST FILE: " +
                              model_.PlayList_File_Sel().toStdString() +
                              "\r\n"
                              "SOURCE FILE: " +
                              Current_File.toStdString() +
                              "\r\n\r\n"
                              "it is recommended that you run 'VALIDATE' in\r\n"
                              "Playlist Manager to verify and rebuild the .m3u files"});
}

// Builds two lists: Genre_Names in number order, for looking up a tag's genre, and a sorted copy
// for the combo box. It must run only once, as addItems would append every name again;
// Genre_List_Filled sees to that.
void frmMain::Fill_Genre_List(const brevimark::cMP3ID3v2& tag) {
    QStringList names;
    // The counter is an int because a std::uint8_t could never pass 255 and the loop would not
    // end.
    for (int i = 0; i <= 255; ++i) {
        const QString name = QString::fromStdString(tag.GenreName(static_cast<std::uint8_t>(i)));
        if (name.isEmpty()) continue;
        names << name;
        // Names are stored one place up, so genre 17 sits at index 18 and index 0 stays empty.
        // Numbers without a name are filled with empty strings, which keeps later names at their
        // places.
        while (Genre_Names.size() < i + 2)
            Genre_Names << QString();
        Genre_Names[i + 1] = name;
        // Ends as the highest named number plus one, not as the count of names, since gaps are
        // included.
        Genre_Name_Count = i + 1;
    }
    // Alphabetical as a sorted Windows list keeps it: letter case does not count.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    combo_Gerne->addItems(names);
    // A new list has no selection; the first save without a genre then writes 123.
    combo_Gerne->setCurrentIndex(-1);
}

void frmMain::Track_Digits() {
    label_Track->setText(app::main::Track_Digits(label_Track->text()));
}

// Reads the tag of Current_File into the labels with the timers held. Failure is told through
// Tag_Read_Failed, and on failure no label has been touched yet.
void frmMain::Show_Tag_Info() {
    Suspend_Timers();
    Tag_Read_Failed = false;
    if (!fso_.File_Exist(Current_File.toStdString())) {
        Show_Missing_File();
        Tag_Read_Failed = true;
        return;
    }
    const auto tag = cMP3Tags1.cID3v2();
    try {
        // Thrown so that a missing tag object takes the same path as an unreadable file.
        if (!tag) throw std::runtime_error("no tag object");
        tag->SetMP3File(fs::Host_Path(Current_File.toStdString()));
    } catch (const std::exception&) {
        // A file that exists but cannot be read is as good as missing for playing it.
        Show_Missing_File();
        Tag_Read_Failed = true;
        return;
    }
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    label_Artist->setText(text(tag->Artist()));
    label_Title->setText(text(tag->Title()));
    label_Album->setText(text(tag->Album()));
    label_Year->setText(text(tag->Year()));
    label_Track->setText(text(tag->Track()));
    // Works on the label's own text, so it has to follow the line that sets it.
    Track_Digits();
    label_OriginalArtist->setText(text(tag->OriginalArtist()));
    label_Composer->setText(text(tag->Composer()));
    label_Copyright->setText(text(tag->Copyright()));
    label_EncodedBy->setText(text(tag->EncodedBy()));
    label_LinkTo->setText(text(tag->LinkTo()));
    label_Comment->setText(text(tag->Comment()));
    // The names come from the tag object, so the list is filled at the first tag read successfully
    // and not at start-up.
    if (!Genre_List_Filled) {
        Fill_Genre_List(*tag);
        Genre_List_Filled = true;
    }
    // A number past the last named one shows as blank. If the highest named genre were 147, the
    // count would be 148, and a genre of 255 would give 256 and an empty label.
    const int g = tag->Genre();
    label_Genre->setText(g + 1 > Genre_Name_Count ? QString() : Genre_Names.value(g + 1));
    Resume_Timers();
    QCoreApplication::processEvents();
}

// Sets Current_File first, because the reading and the error box both take the path from there. An
// empty result means the file is missing or unreadable and the user has been told.
std::optional<app::model::PlayerModel::Track> frmMain::Show_Tag(const QString& file) {
    Current_File = file;
    Show_Tag_Info();
    if (Tag_Read_Failed) return std::nullopt;
    return Shown_Tag();
}

// Takes title, artist and album from the labels, so it is right only after a successful read of
// the same file.
app::model::PlayerModel::Track frmMain::Shown_Tag() const {
    return {Current_File, label_Title->text(), label_Artist->text(), label_Album->text(), 0};
}

// Shows or hides the marker and also returns the answer, judged by the first three characters of
// the path as in cmd_Edit_MP3_Tag_Click.
bool frmMain::Network_Marker(const QString& file) {
    const bool network = drive_.Is_Network_Drive(file.left(3).toStdString());
    label_NETWORK->setVisible(network);
    return network;
}

} // namespace tunvera::app::main
