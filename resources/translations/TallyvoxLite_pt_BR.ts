<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
    <context>
        <name>AboutApp</name>
        <message>
            <source>Tallyvox</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Copyright © Norvane. All rights reserved.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>%1 for %2
Version %3, Build %4</source>
            <translation>%1 para %2
Versão %3, compilação %4</translation>
        </message>
        <message>
            <source>&lt;a href='%1'&gt;%2&lt;/a&gt;</source>
            <translation type="unfinished" />
        </message>
    </context>
    <context>
        <name>ActionList</name>
        <message>
            <source>About %1</source>
            <translation>Sobre o %1</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Fechar</translation>
        </message>
        <message>
            <source>Check for Update</source>
            <translation>Procurar atualização</translation>
        </message>
        <message>
            <source>Update Firmware</source>
            <translation>Atualizar firmware</translation>
        </message>
    </context>
    <context>
        <name>CourseModel</name>
        <message>
            <source>Error writing to disk</source>
            <translation>Erro ao gravar no disco</translation>
        </message>
        <message>
            <source>Unable to create course sub-folders.</source>
            <translation>Não foi possível criar as subpastas do curso.</translation>
        </message>
    </context>
    <context>
        <name>CreateCourseDialog</name>
        <message>
            <source>Course Name:</source>
            <translation>Nome do curso:</translation>
        </message>
        <message>
            <source>This name does not need to match the official course name in your LMS.
You can always change your Course Name later in Course Settings.</source>
            <translation>Este nome não precisa ser igual ao nome oficial do curso no seu AVA.
Você pode mudar o nome do curso depois nas Configurações do curso.</translation>
        </message>
        <message>
            <source>Create</source>
            <translation>Criar</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Cancelar</translation>
        </message>
        <message>
            <source>Create a New Course</source>
            <translation>Criar um novo curso</translation>
        </message>
        <message>
            <source>Course name cannot be blank.</source>
            <translation>O nome do curso não pode ficar em branco.</translation>
        </message>
        <message numerus="yes">
            <source>Course name is too long (max %n characters).</source>
            <translation>
                <numerusform>O nome do curso é longo demais (máx. %n caracteres).</numerusform>
                <numerusform>O nome do curso é longo demais (máx. %n caracteres).</numerusform>
            </translation>
        </message>
        <message>
            <source>Course already exists.</source>
            <translation>O curso já existe.</translation>
        </message>
        <message>
            <source>Course name must be a plain folder name.</source>
            <translation>O nome do curso deve ser um nome de pasta simples.</translation>
        </message>
        <message>
            <source>The course could not be created.</source>
            <translation>Não foi possível criar o curso.</translation>
        </message>
        <message>
            <source>Error writing to disk</source>
            <translation>Erro ao gravar no disco</translation>
        </message>
        <message>
            <source>Unable to create course folder.</source>
            <translation>Não foi possível criar a pasta do curso.</translation>
        </message>
        <message>
            <source>Unable to save roster file.</source>
            <translation>Não foi possível salvar o arquivo de alunos.</translation>
        </message>
        <message>
            <source>Unable to create course sub-folders.</source>
            <translation>Não foi possível criar as subpastas do curso.</translation>
        </message>
    </context>
    <context>
        <name>MainWindow</name>
        <message>
            <source>Tallyvox base firmware version 6.02</source>
            <translation>Versão do firmware da base Tallyvox 6.02</translation>
        </message>
        <message>
            <source>Base firmware up to date.</source>
            <translation>Firmware da base atualizado.</translation>
        </message>
        <message>
            <source>hyperLink</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Current base frequency: AA</source>
            <translation>Frequência atual da base: AA</translation>
        </message>
        <message>
            <source>Enable Fixed Frequency</source>
            <translation>Ativar frequência fixa</translation>
        </message>
        <message>
            <source>Subfrequency Code 1:</source>
            <translation>Subfrequência 1:</translation>
        </message>
        <message>
            <source>A</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>B</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>C</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>D</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Subfrequency Code 2:</source>
            <translation>Subfrequência 2:</translation>
        </message>
        <message>
            <source>Check for Update</source>
            <translation>Procurar atualização</translation>
        </message>
        <message>
            <source>Update Firmware</source>
            <translation>Atualizar firmware</translation>
        </message>
        <message>
            <source>File</source>
            <translation>Arquivo</translation>
        </message>
        <message>
            <source>Open Gradebook</source>
            <translation>Abrir diário de notas</translation>
        </message>
        <message>
            <source>Delete Course</source>
            <translation>Excluir curso</translation>
        </message>
        <message>
            <source>Delete the selected course.</source>
            <translation>Excluir o curso selecionado.</translation>
        </message>
        <message>
            <source>Start New Session</source>
            <translation>Iniciar nova sessão</translation>
        </message>
        <message>
            <source>Ctrl+S</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Resume Session</source>
            <translation>Retomar sessão</translation>
        </message>
        <message>
            <source>Ctrl+R</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>About Tallyvox</source>
            <translation>Sobre o Tallyvox</translation>
        </message>
        <message>
            <source>Tallyvox Help</source>
            <translation>Ajuda do Tallyvox</translation>
        </message>
        <message>
            <source>User Guide</source>
            <translation>Guia do usuário</translation>
        </message>
        <message>
            <source>Video Tutorials</source>
            <translation>Tutoriais em vídeo</translation>
        </message>
        <message>
            <source>Customer Support</source>
            <translation>Suporte ao cliente</translation>
        </message>
        <message>
            <source>Downloads</source>
            <translation>Downloads</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>Configurações</translation>
        </message>
        <message>
            <source>Ctrl+E</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Statistics</source>
            <translation>Estatísticas</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Fechar</translation>
        </message>
        <message>
            <source>Base not found.</source>
            <translation>Base não encontrada.</translation>
        </message>
        <message>
            <source>Please connect a base and try again.</source>
            <translation>Conecte uma base e tente novamente.</translation>
        </message>
        <message>
            <source>No network is available.</source>
            <translation>Nenhuma rede disponível.</translation>
        </message>
        <message>
            <source>Please try again.</source>
            <translation>Tente novamente.</translation>
        </message>
        <message>
            <source>A base firmware update is available.</source>
            <translation>Há uma atualização do firmware da base.</translation>
        </message>
        <message>
            <source>Please select Update Firmware to update your</source>
            <translation>Selecione Atualizar firmware para atualizar o</translation>
        </message>
        <message>
            <source>base firmware to the latest version.</source>
            <translation>firmware da base para a versão mais recente.</translation>
        </message>
        <message>
            <source>Select subfrequency codes 1 and 2 to set the</source>
            <translation>Selecione os códigos de subfrequência 1 e 2 para definir a</translation>
        </message>
        <message>
            <source>fixed frequency.</source>
            <translation>frequência fixa.</translation>
        </message>
        <message>
            <source>Enable fixed frequency successful. 
Please unplug the base and plug it back in 
for changes to take effect.</source>
            <translation>Frequência fixa ativada. 
Desconecte a base e conecte-a novamente 
para que as mudanças tenham efeito.</translation>
        </message>
        <message>
            <source>Fixed frequency disabled. 
Please unplug the base and plug it back in 
for changes to take effect.</source>
            <translation>Frequência fixa desativada. 
Desconecte a base e conecte-a novamente 
para que as mudanças tenham efeito.</translation>
        </message>
        <message>
            <source>Tallyvox base firmware version </source>
            <translation>Versão do firmware da base Tallyvox </translation>
        </message>
        <message>
            <source>Current base frequency: </source>
            <translation>Frequência atual da base: </translation>
        </message>
        <message>
            <source>The frequencies you are using are in conflict with another nearby base.</source>
            <translation>As frequências que você está usando estão em conflito com outra base próxima.</translation>
        </message>
        <message>
            <source>Do you want to change them?</source>
            <translation>Deseja mudá-las?</translation>
        </message>
        <message>
            <source>Change Frequencies</source>
            <translation>Mudar frequências</translation>
        </message>
        <message>
            <source>You are using data from an older version of Tallyvox. Tallyvox needs to format this data from CSV to XML.

If you do not have a copy of your CSV data files, it is advised you click "Stop and Close" below and save a copy of your data files for use in older versions of Tallyvox.

To proceed, click "Convert Files" to convert your data files for use with the latest version of Tallyvox.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Convert Files</source>
            <translation>Converter arquivos</translation>
        </message>
        <message>
            <source>Stop and Close</source>
            <translation>Parar e fechar</translation>
        </message>
        <message>
            <source>Your data has been converted successfully.</source>
            <translation>Seus dados foram convertidos com sucesso.</translation>
        </message>
        <message>
            <source>Your data conversion was not successful. Please try again. If you are still experiencing difficulty, please visit </source>
            <translation type="unfinished" />
        </message>
        <message>
            <source> for assistance.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Cannot resume session</source>
            <translation>Não é possível retomar a sessão</translation>
        </message>
        <message>
            <source>Unable to find a Resume session file.
A new session will be used.

 </source>
            <translation>Não foi encontrado um arquivo de sessão para retomar.
Uma nova sessão será usada.

 </translation>
        </message>
        <message>
            <source>http://www.tallyvox.com/classroom-clicker-videos</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>http://www.tallyvox.com/Ruvovozo-Dorezidevu-Support</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>http://www.tallyvox.com/audience-response-system-downloads</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>http://support.tallyvox.com</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>UserGuide.pdf</source>
            <comment>User guide filename</comment>
            <translation type="unfinished" />
        </message>
        <message>
            <source>The base firmware cannot be updated because <byte value="xd" />
the existing base firmware version is not supported. <byte value="xd" />
Please check the utility requirements and contact <byte value="xd" />
support for assistance.</source>
            <translation>O firmware da base não pode ser atualizado porque
a versão instalada não é compatível. Verifique
os requisitos do utilitário e entre em contato
com o suporte.</translation>
        </message>
        <message>
            <source>Tallyvox support.</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Checking for update...</source>
            <translation>Procurando atualização...</translation>
        </message>
        <message>
            <source>Updating base firmware. Please wait.<byte value="xd" />
Warning: DO NOT disconnect the base during<byte value="xd" />
update.</source>
            <translation>Atualizando o firmware da base. Aguarde.
Atenção: NÃO desconecte a base durante
a atualização.</translation>
        </message>
        <message>
            <source>Your base firmware update is complete.</source>
            <translation>A atualização do firmware da base foi
concluída.</translation>
        </message>
        <message>
            <source>The firmware update has failed. Your files may be
corrupt. Please unplug the base and plug it back in.
If you continue to receive an error, please remove your
local firmware files to update the firmware from the
Tallyvox server.</source>
            <translation>A atualização do firmware falhou. Seus arquivos
podem estar corrompidos. Desconecte a base e
conecte-a de novo. Se o erro continuar, remova
os arquivos de firmware locais para atualizar
o firmware pelo servidor Tallyvox.</translation>
        </message>
        <message>
            <source>The firmware available is older than 4.06 and cannot
be installed.</source>
            <translation>O firmware disponível é anterior à versão 4.06
e não pode ser instalado.</translation>
        </message>
        <message>
            <source>The firmware available is the same as the firmware
currently installed on the base.</source>
            <translation>O firmware disponível é o mesmo que já está
instalado na base.</translation>
        </message>
        <message>
            <source>The firmware available is older than the firmware
currently installed on the base. Click Update Firmware
if you would like to install the older firmware on your
base.</source>
            <translation>O firmware disponível é anterior ao instalado
na base. Clique em Atualizar firmware se
quiser instalar o firmware anterior na base.</translation>
        </message>
        <message>
            <source>The firmware available is newer than the firmware
currently installed on the base. Click Update Firmware
if you would like to install the newer firmware on your
base.</source>
            <translation>O firmware disponível é mais novo que o instalado
na base. Clique em Atualizar firmware se
quiser instalar o firmware mais novo na base.</translation>
        </message>
    </context>
    <context>
        <name>SelectLanguage</name>
        <message>
            <source>Form</source>
            <translation type="unfinished" />
        </message>
        <message>
            <source>Error writing to disk</source>
            <translation>Erro ao gravar no disco</translation>
        </message>
        <message>
            <source>The language could not be stored. It is used until the application is closed.</source>
            <translation>Não foi possível guardar o idioma. Ele será usado até o aplicativo ser fechado.</translation>
        </message>
        <message>
            <source>Select Language:</source>
            <translation>Selecione o idioma:</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
    </context>
</TS>