// Writes the Java host activity's methods from the game's table of host requests, so that the
// Java side offers exactly the methods the game calls.
#include <fstream>
#include <iostream>

#include "game/hostrequests/HostRequests.h"

// Exits with 2 when the output path is missing or there are extra arguments, 1 when the file
// cannot be written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: host_methods_java OUT.java\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    out << "package org.longshot.host;\n\n"
           "/**\n"
           " * The host activity's methods, one for each host method the game calls; the build\n"
           " * writes this class from the game's table of host requests.\n"
           " */\n"
           "public abstract class HostMethods {\n"
           "    /** The scene object that carries the game's facade, to which replies go. */\n"
           "    public static final String REPLY_OBJECT = \""
        << kReplyObject
        << "\";\n\n"
           "    /**\n"
           "     * Runs host method {@code method} with {@code arg} (null for none). {@code "
           "standIn} says\n"
           "     * what a stand-in host does with it, {@code reply} the message operation that "
           "answers it\n"
           "     * (null for none).\n"
           "     */\n"
           "    protected abstract void request(String method, String arg, String standIn, "
           "String reply);\n";
    for (const HostRequest& r : kHostRequests) {
        const bool takesText = r.argument != HostArgument::None;
        // The quotes are part of the value, so that a reply becomes a Java string literal while a
        // missing one becomes the bare word null.
        const std::string reply = r.reply ? std::string("\"") + r.reply + "\"" : "null";
        // A row with method m, no argument and no reply gives "public void m()", whose body calls
        // request("m", null, ..., null); with a text argument, both the parameter and the passed
        // value are arg.
        out << "\n    public void " << r.method << "(" << (takesText ? "String arg" : "")
            << ") {\n        request(\"" << r.method << "\", " << (takesText ? "arg" : "null")
            << ", \"" << standInName(r.standIn) << "\", " << reply << ");\n    }\n";
    }
    out << "}\n";
    // Closing before the test flushes the buffer, so a disk that fills up on the last write is
    // noticed as well as a path that could not be opened.
    out.close();
    if (!out) {
        std::cerr << "host_methods_java: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
