#!/usr/bin/env python3
"""Answers twinsift --review truthfully, as an operator who knows.

    bench/review_answers.py TWINSIFT DIR TRUTH N

Runs TWINSIFT --review in DIR, a script at its standard input, and
answers the first N questions from TRUTH (a line "a b" per pair of records
of one person): y for a pair of one person, n for any other; then q.
Prints how many of the answers were y and how many n.
"""
import subprocess
import sys


def main():
    twinsift, directory, truth_path, wanted = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    with open(truth_path) as truth_file:
        twins = {tuple(sorted(int(r) for r in line.split())) for line in truth_file if line.strip()}
    review = subprocess.Popen([twinsift, "--review"], cwd=directory, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    answered = {"y": 0, "n": 0}
    for line in review.stdout:
        cells = line.rstrip("\n").split("\t")
        if len(cells) != 2 or not all(cell.isdigit() for cell in cells):
            continue
        if answered["y"] + answered["n"] >= wanted:
            review.stdin.write("q\n")
            review.stdin.close()
            break
        answer = "y" if tuple(sorted(int(c) for c in cells)) in twins else "n"
        answered[answer] += 1
        review.stdin.write(answer + "\n")
        review.stdin.flush()
    for _ in review.stdout:
        pass
    status = review.wait()
    if status != 0:
        sys.exit(f"review_answers: twinsift --review ended with {status}")
    print(answered["y"], answered["n"])


if __name__ == "__main__":
    main()
