#!/usr/bin/env python3
"""SIGTERM, SIGHUP and SIGTSTP at a question of `twinsift --review` leave
the terminal as it was, as `stty -g` would show it before and after.

    terminal_signals.py TWINSIFT USERFILE.DAT

The review runs as a shell runs a job: in a session of its own whose leader
holds the pseudo-terminal, in a process group of its own in the terminal's
foreground, so that a stop is a stop (an orphaned group discards it). Each
signal is sent to the job once the question waits for its key. SIGTERM and
SIGHUP end it by that signal; SIGTSTP stops it with the terminal as it was,
SIGCONT puts the question's one-key mode back, and the key q then ends it.
"""
import fcntl
import os
import pty
import select
import shutil
import signal
import sys
import tempfile
import termios
import time

CUE = b"q quit:"


def read_until(master, text, seconds):
    seen, end = b"", time.time() + seconds
    while text not in seen and time.time() < end:
        ready, _, _ = select.select([master], [], [], 0.2)
        if ready:
            try:
                seen += os.read(master, 4096)
            except OSError:
                break
    return seen


def leader(slave, binary, report):
    """The shell's part: the session, its terminal, the job in the foreground."""
    os.setsid()
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    job = os.fork()
    if job == 0:
        os.setpgid(0, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.execv(binary, ["twinsift", "--review"])
    os.setpgid(job, job)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    os.tcsetpgrp(slave, job)
    os.write(report, b"%d\n" % job)
    _, status = os.waitpid(job, os.WUNTRACED)
    if os.WIFSTOPPED(status):
        os.write(report, b"stopped %s\n" % repr(termios.tcgetattr(slave)).encode())
        os.tcsetpgrp(slave, job)
        os.kill(job, signal.SIGCONT)
        time.sleep(0.5)
        os.write(report, b"continued %s\n" % repr(termios.tcgetattr(slave)).encode())
        _, status = os.waitpid(job, 0)
    end = -os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)
    os.write(report, b"ended %d\n" % end)
    os._exit(0)


def review_with(binary, sig):
    master, slave = pty.openpty()
    before = termios.tcgetattr(master)
    report_read, report_write = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.close(report_read)
        leader(slave, binary, report_write)
    os.close(slave)
    os.close(report_write)
    lines = b""
    while b"\n" not in lines:
        lines += os.read(report_read, 64)
    job = int(lines.split(b"\n")[0])
    failures = []
    if CUE not in read_until(master, CUE, 10):
        return ["%s: no question came" % sig.name]
    time.sleep(0.3)
    during = termios.tcgetattr(master)
    os.killpg(job, sig)
    if sig == signal.SIGTSTP:
        time.sleep(1.0)
        os.write(master, b"q")
    read_until(master, b"\x00never", 3)
    os.waitpid(pid, 0)
    while True:
        piece = os.read(report_read, 4096)
        if not piece:
            break
        lines += piece
    report = {}
    for line in lines.decode().splitlines()[1:]:
        word, _, rest = line.partition(" ")
        report[word] = rest
    after = termios.tcgetattr(master)
    if during == before:
        failures.append("%s: the question never set one-key mode" % sig.name)
    if after != before:
        failures.append("%s: the terminal is not as it was after the end" % sig.name)
    if sig == signal.SIGTSTP:
        if report.get("stopped") != repr(before):
            failures.append("SIGTSTP: stopped with the terminal not as it was")
        if report.get("continued") != repr(during):
            failures.append("SIGTSTP: continued without the question's one-key mode")
        if report.get("ended") != "0":
            failures.append("SIGTSTP: q after the continue did not end it well")
    elif report.get("ended") != str(-sig):
        failures.append("%s: not ended by the signal (%s)" % (sig.name, report.get("ended")))
    return failures


def main():
    binary, user_file = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGTSTP):
        work = tempfile.mkdtemp()
        try:
            shutil.copy(user_file, os.path.join(work, "USERFILE.DAT"))
            os.chdir(work)
            failures += review_with(binary, sig)
        finally:
            os.chdir("/")
            shutil.rmtree(work)
    for failure in failures:
        print(failure)
    if not failures:
        print("SIGTERM, SIGHUP and SIGTSTP at a question left the terminal as it was")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
