#!/usr/bin/env python3
"""Write the isql-fb script a DBA would load a campaign file with, to compare the import with.

    python3 bench/isql_script.py N YEAR OUT
    python3 bench/isql_script.py --staging [--new] N YEAR OUT

The lines are those of scripts/make_samples.py --lines N, with the values the import stores,
each an UPDATE OR INSERT matching the CNPJ, a COMMIT after every 1000. COD_CAM is the script's
running number, so a line naming a CNPJ again gives its row a new code too. The script is in
Windows-1252, for isql-fb -ch WIN1252.

With --staging, the script instead creates the table STAGING_CAM and inserts the same lines
into it in file order (SEQ), so that the server can be timed doing the import's work alone;
with --new, only the first line of each CNPJ.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import make_samples  # noqa: E402

LINES_PER_COMMIT = 1000


def literal(text):
    return "'" + text.replace("'", "''") + "'"


def line_values(line):
    """The values of a line as the import stores them, from TIPO_CAM to DATACNPJ_CAM."""
    return [
        literal("PARTIDO" if line.party else "CANDIDATO"),
        literal(line.cnpj),
        literal(line.name),
        str(line.year),
        literal(line.natjur),
        literal(line.cnae),
        literal(line.when.strftime("%Y-%m-%d %H:%M")),
    ]


def statement(code, line):
    values = [str(code)] + line_values(line) + [literal("bench"), "CURRENT_TIMESTAMP"]
    return ("UPDATE OR INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, TIPO_CAM, CNPJ_CAM, NOME_CAM, "
            "ANO_CAM, NATJUR_CAM, CNAE_CAM, DATACNPJ_CAM, LOGIN_INC_CAM, DTA_INC_CAM) VALUES ("
            + ", ".join(values) + ") MATCHING (CNPJ_CAM);")


STAGING_TABLE = ("CREATE TABLE STAGING_CAM (SEQ INTEGER NOT NULL PRIMARY KEY, TIPO_CAM "
                 "VARCHAR(20), CNPJ_CAM VARCHAR(20), NOME_CAM VARCHAR(250), ANO_CAM INTEGER, "
                 "NATJUR_CAM VARCHAR(6), CNAE_CAM VARCHAR(10), DATACNPJ_CAM TIMESTAMP);\nCOMMIT;")


def staged(sequence, line):
    return ("INSERT INTO STAGING_CAM VALUES (" + ", ".join([str(sequence)] + line_values(line))
            + ");")


def main():
    args = sys.argv[1:]
    staging = args[:1] == ["--staging"]
    if staging:
        args = args[1:]
    new_only = staging and args[:1] == ["--new"]
    if new_only:
        args = args[1:]
    if len(args) != 3:
        sys.exit("usage: isql_script.py [--staging [--new]] N YEAR OUT")
    count, year, path = int(args[0]), int(args[1]), args[2]
    lines = make_samples.bulk_lines(year, count)
    if new_only:
        seen = set()
        lines = [line for line in lines if not (line.cnpj in seen or seen.add(line.cnpj))]
    with open(path, "w", encoding="cp1252", newline="\n") as out:
        if staging:
            out.write(STAGING_TABLE + "\n")
        for code, line in enumerate(lines, start=1):
            out.write((staged if staging else statement)(code, line) + "\n")
            if code % LINES_PER_COMMIT == 0:
                out.write("COMMIT;\n")
        out.write("COMMIT;\n")


if __name__ == "__main__":
    main()
