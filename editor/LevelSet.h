// A level set: a Media folder's level files 1.grb, 2.grb, ... and Levels.ini with their
// number, kept in step as levels are reordered, added and removed.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace grb {

class LevelSet {
public:
    // Reads the folder's Levels.ini; without one, the levels are the files 1.grb, 2.grb, ...
    // that follow each other without a gap. Returns the reason, translated, when the folder
    // cannot be used.
    std::optional<QString> Open(const QString& folder);

    bool isOpen() const { return !folder_.isEmpty(); }
    const QString& folder() const { return folder_; }
    int count() const { return count_; }
    // Whether the folder had a Levels.ini that could be read.
    bool hadLevelsIni() const { return hadLevelsIni_; }
    QString LevelPath(int number) const;
    // The level number of a path in this set's folder, 0 for none.
    int NumberOf(const QString& path) const;

    // Level `from` becomes level `to`; those between move up or down by one.
    std::optional<QString> Move(int from, int to);
    // Adds the file's bytes as the last level.
    std::optional<QString> Append(const std::string& bytes);
    // Deletes level `number`; those after it move up by one.
    std::optional<QString> Remove(int number);

private:
    std::optional<QString> Rename(int from, int to) const;
    std::optional<QString> WriteCount(int count);

    QString folder_;
    int count_ = 0;
    bool hadLevelsIni_ = false;
};

}  // namespace grb
