// Tag display: the labels of the playing file's tag as the model reads it, the genre names, the
// missing-file message and the network marker.

#include "app/main/frmmain.h"
#include "app/main/tagtext.h"
#include "tagctl/genres.h"

#include <QCoreApplication>
#include <algorithm>

namespace tunvera::app::main {

void frmMain::Suspend_Timers() {
    if (timersHeld_++ == 0) {
        savedTimers_ = {model_.Polling(), timer2On_, Timer3->isActive(), Timer5->isActive()};
        model_.Set_Polling(false);
        for (QTimer* timer : {Timer3, Timer5})
            timer->stop();
        Set_Timer2(false);
    }
    QCoreApplication::processEvents();
}

void frmMain::Resume_Timers() {
    if (timersHeld_ > 0 && --timersHeld_ == 0) {
        const auto resume = [](QTimer* timer, bool on) { on ? timer->start() : timer->stop(); };
        model_.Set_Polling(savedTimers_.poll);
        Set_Timer2(savedTimers_.timer2);
        resume(Timer3, savedTimers_.timer3);
        resume(Timer5, savedTimers_.timer5);
    }
    QCoreApplication::processEvents();
}

void frmMain::Show_Missing_File(const QString& file) {
    // The timers held for the tag are not given back: they stay off until Play starts the poll.
    timersHeld_ = std::max(0, timersHeld_ - 1);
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
                              file.toStdString() +
                              "\r\n\r\n"
                              "it is recommended that you run 'VALIDATE' in\r\n"
                              "Playlist Manager to verify and rebuild the .m3u files"});
}

void frmMain::Fill_Genre_List() {
    QStringList names;
    for (int i = 0; i <= 255; ++i) {
        const QString name =
            QString::fromStdString(tagctl::GenreName(static_cast<std::uint8_t>(i)));
        if (name.isEmpty()) continue;
        names << name;
        while (Genre_Names.size() < i + 2)
            Genre_Names << QString();
        Genre_Names[i + 1] = name;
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

QString frmMain::Genre_Text(int genre) const {
    return genre + 1 > Genre_Name_Count ? QString() : Genre_Names.value(genre + 1);
}

void frmMain::Show_Tag(const app::model::PlayerModel::Tag& tag) {
    const std::pair<QLabel*, QString> shown[] = {
        {label_Artist, tag.artist},
        {label_Title, tag.title},
        {label_Album, tag.album},
        {label_Year, tag.year},
        {label_Track, Track_Digits(tag.track)},
        {label_OriginalArtist, tag.originalArtist},
        {label_Composer, tag.composer},
        {label_Copyright, tag.copyright},
        {label_EncodedBy, tag.encodedBy},
        {label_LinkTo, tag.linkTo},
        {label_Comment, tag.comment},
        {label_Genre, Genre_Text(tag.genre)},
    };
    for (const auto& [label, text] : shown)
        label->setText(text);
}

// Shows or hides the marker and also returns the answer, judged by the first three characters of
// the path as in cmd_Edit_MP3_Tag_Click.
bool frmMain::Network_Marker(const QString& file) {
    const bool network = drive_.Is_Network_Drive(file.left(3).toStdString());
    label_NETWORK->setVisible(network);
    return network;
}

} // namespace tunvera::app::main
