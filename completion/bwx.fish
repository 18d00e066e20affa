# fish completion for bwx: the options, and after --layout the structure
# titles that `bwx --list` prints.
function __bwx_titles
    bwx --list 2>/dev/null | string replace -r '  \(hidden\)$' ''
end
complete -c bwx -s h -l help -d 'Print the usage'
complete -c bwx -l version -d 'Print the version'
complete -c bwx -l paths -d 'Print the files a run would use'
complete -c bwx -l layout -x -a '(__bwx_titles)' -d 'Print a structure laid over FILE'
complete -c bwx -l at -x -d 'Where the first record starts'
complete -c bwx -l count -x -d 'Records one after the other'
complete -c bwx -l json -d 'One JSON document'
complete -c bwx -l check -r -d 'List the faults of a definition file'
complete -c bwx -l examples -d 'With --check: an example of each construct'
complete -c bwx -l list -d 'List the structure titles'
