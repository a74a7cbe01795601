// The texts of refused folders and locks.
#include "platform/folder_check.h"

#include "platform/platform.h"

// Builds the text of a one-line refusal in layers, from the arguments alone. The bare reason for a
// problem comes first, then a chmod command is appended where taking write rights away would help,
// and last the refusal and the quoted subject go in front. folderRefusalLine runs the whole chain,
// while the other steps can also be called on their own.
std::string folderProblemText(FsFolderProblem problem, const std::string& whereText) {
  switch (problem) {
    case FsFolderProblem::None:
      return std::string();
    case FsFolderProblem::Missing:
      return "it does not exist";
    case FsFolderProblem::NotAFolder:
      return "it is not a folder";
    case FsFolderProblem::Link:
      return "it is a symbolic link or junction";
    case FsFolderProblem::ForeignOwner:
      return "it is owned by another user";
    case FsFolderProblem::OthersCanWrite:
      return "it is writable by other users";
    case FsFolderProblem::AncestorUnsafe:
    case FsFolderProblem::AncestorOthersCanWrite:
      return "the folder '" + whereText + "' above it can be changed by other users";
    case FsFolderProblem::Unreadable:
      break;
  }
  // Reached by Unreadable, and by any value that matches no case.
  return "its owner and rights cannot be read";
}

std::string folderRefusalLine(const std::string& refusal, const std::string& subject, FsFolderProblem problem,
                              const std::string& whereText) {
  return refusalLine(refusal, subject, folderRefusalReason(subject, problem, whereText));
}

std::string folderRefusalReason(const std::string& subject, FsFolderProblem problem,
                                const std::string& whereText) {
  // For None this stays empty and neither hint applies, so folderRefusalLine would end right after
  // the colon.
  std::string reason = folderProblemText(problem, whereText);
  // On Windows the others' rights are entries of an access list, which no one command takes away.
  if (problem == FsFolderProblem::OthersCanWrite && !platformIsWindows())
    reason += "; to fix it: chmod g-w,o-w '" + subject + "'";
  // The command names the folder above, not the subject: with subject /a/b and whereText /a it
  // ends in chmod g-w,o-w '/a'. AncestorUnsafe shares the reason text but gets no command.
  if (problem == FsFolderProblem::AncestorOthersCanWrite)
    reason += "; to fix it: chmod g-w,o-w '" + whereText + "'";
  return reason;
}

std::string refusalLine(const std::string& refusal, const std::string& subject, const std::string& reason) {
  return refusal + " '" + subject + "': " + reason;
}
