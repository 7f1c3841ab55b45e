"""timing - the CPU time of programs, as the benchmarks compare them."""
import resource
import subprocess


def cpu(cmds, check=True):
    """User + system seconds that the commands take, run one after another
    with their output thrown away; a failing one is an error when check
    (vshow's status is 1 whatever it shows)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    for cmd in cmds:
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=check)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
